#pragma once

// One key of the remapping palette: shows a code's glyph or label, is highlighted while its code
// is the picked one, and picks its code when pressed or dragged (the drag carries the code). It
// takes the keyboard focus, and a click or Enter or Space activates it.

#include "features/keys/key_code.h"

#include <QPoint>
#include <QPushButton>
#include <optional>

namespace vantrel::ui {

class PaletteKey : public QPushButton {
    Q_OBJECT
public:
    // Sizes are given at the 1920-pixel design width and follow the window's scale; `fit` (at
    // most 1) shrinks a palette further so that it fits the space it is given.
    void setDesignSize(QSize size);
    void setFit(double fit);
    static void setScale(double factor);
    static double scale() { return s_scale; }
    // Re-sizes every palette key under `root` after the scale changed.
    static void rescaleAll(QWidget& root);

    // `pickable` false: a place that neither picks nor drags (gaps, empty places).
    PaletteKey(keys::KeyCode code, bool pickable, QWidget* parent = nullptr);

    keys::KeyCode code() const { return m_code; }
    bool isPickable() const { return m_pickable; }
    // Shows the glyph for the icon kinds, else the label (`plainText`: the label only).
    void showFace(bool plainText);

signals:
    // The code was taken up (pressed, dragged, or chosen from the keyboard).
    void picked(int code);
    // The key was activated: clicked without a drag, or Enter or Space while it has the focus.
    void activated(int code);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The key this palette shows in the nearest row above (or below) this one, closest across.
    PaletteKey* nearestInRow(bool above) const;
    void applySize();
    void applyLabel();

    QSize m_designSize;
    double m_fit = 1.0;
    int m_fontPixels = 0;
    QString m_label;
    static inline double s_scale = 1.0;

    keys::KeyCode m_code;
    bool m_pickable;
    std::optional<QPoint> m_pressPoint;
};

// Marks the palette keys under `root` whose code is `code` (none: no key).
void highlightPaletteKeys(QWidget* root, std::optional<int> code);

} // namespace vantrel::ui

#pragma once

// Pick lists of the remapping palette: the palette keyboard (four blocks with their key widths
// and gaps) and a plain grid of codes.

#include "features/keys/key_code.h"
#include "features/keys/key_presentation.h"

#include <QWidget>
#include <span>
#include <vector>

namespace vantrel::ui {

class PaletteKeyboard : public QWidget {
    Q_OBJECT
public:
    // `plainText`: every key shows its label (the combination editor).
    PaletteKeyboard(const keys::MessageLookup& messages, bool plainText, QWidget* parent = nullptr);

    // Fits the palette into `width` pixels: the blocks stand side by side when they fit at the
    // window's scale; otherwise the navigation and keypad blocks go below the main block and the
    // keys shrink (down to half) until the main block fits.
    void fitWidth(int width);
    bool isStacked() const { return m_stacked; }

signals:
    void picked(int code);
    void activated(int code);

private:
    void arrange(bool stacked);

    QWidget* m_main;
    QWidget* m_side;
    bool m_stacked = false;
    double m_fit = 1.0;
};

class CodeListPalette : public QWidget {
    Q_OBJECT
public:
    explicit CodeListPalette(keys::MessageLookup messages, QWidget* parent = nullptr);
    // Replaces the keys shown.
    void setCodes(std::span<const keys::KeyCode> codes);
    // Lays the keys out in as many columns as `width` pixels hold (at most twelve).
    void fitWidth(int width);

signals:
    void picked(int code);
    void activated(int code);

private:
    void arrange();

    keys::MessageLookup m_messages;
    std::vector<keys::KeyCode> m_codes;
    int m_columns = 12;
};

} // namespace vantrel::ui

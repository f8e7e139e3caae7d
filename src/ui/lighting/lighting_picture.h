#pragma once

// What the two pictures of the lighting page share: a button held down on a cell paints (left)
// or clears (right) every cell the pointer goes over, one action per cell entered. The system
// context menu is suppressed and nothing is dragged.

#include "features/lighting/paint_stroke.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace vantrel::ui {

class LightingPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    const PaintStroke& stroke() const { return m_stroke; }

signals:
    void paintRequested(vantrel::PaintAction action);

protected:
    // The cell under a widget point, as (row, col); none off the cells.
    virtual std::optional<std::pair<int, int>> cellAt(const QPointF& point) const = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    PaintStroke m_stroke;
};

} // namespace vantrel::ui

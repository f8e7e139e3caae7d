/*
 * Turns mouse events into paint requests through one shared stroke, with the hit test left to the
 * subclass's cellAt(). A press on a cell starts the stroke, moves feed it the cells they reach,
 * and a release is passed on even when the pointer is off the cells.
 */
#include "ui/lighting/lighting_picture.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

namespace vantrel::ui {

namespace {
std::optional<PaintButton> paintButtonOf(Qt::MouseButton button) {
    if (button == Qt::LeftButton)
        return PaintButton::Left;
    if (button == Qt::RightButton)
        return PaintButton::Right;
    return std::nullopt;
}
} // namespace

void LightingPicture::mousePressEvent(QMouseEvent* event) {
    const auto button = paintButtonOf(event->button());
    const auto cell = cellAt(event->position());
    event->accept();
    // A press off the cells starts nothing, and a second button is ignored while a stroke runs.
    if (!button || !cell || m_stroke.inChangLight())
        return;
    emit paintRequested(m_stroke.press(cell->first, cell->second, *button));
}

void LightingPicture::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!m_stroke.inChangLight())
        return;
    if (const auto cell = cellAt(event->position()))
        if (const auto action = m_stroke.enter(cell->first, cell->second))
            emit paintRequested(*action);
}

void LightingPicture::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (const auto button = paintButtonOf(event->button()))
        m_stroke.release(*button);
}

void LightingPicture::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

} // namespace vantrel::ui

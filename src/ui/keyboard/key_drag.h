#pragma once

// Key codes carried by drag and drop: the payload format and the drag itself, with a picture of
// the dragged key under the pointer.

#include <QPoint>
#include <Qt>
#include <functional>
#include <optional>

class QDrag;
class QMimeData;
class QPixmap;
class QWidget;

namespace vantrel::ui {

// The payload of a dragged key code: its decimal text.
inline constexpr auto kKeyCodeMimeType = "application/x-vantrel-keycode";

bool carriesKeyCode(const QMimeData* mime);
std::optional<int> keyCodeOf(const QMimeData* mime);

// Drags `code` out of `source`; the picture sits under the pointer at `hotSpot`. Returns when
// the drag has ended, with the action the target took.
Qt::DropAction dragKeyCode(QWidget* source, int code, const QPixmap& picture, QPoint hotSpot);

// What carries a started drag to its drop. Empty: the platform's own drag loop. The offscreen
// platform has none, so tests put a driver of their own here.
using DragLoop = std::function<Qt::DropAction(QDrag& drag)>;
void setDragLoop(DragLoop loop);

} // namespace vantrel::ui

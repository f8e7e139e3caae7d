/*
 * Stateless calculations in picture pixels. Moves and resizes share the clamp in movedCropBox();
 * centredCropBox() has none and expects a picture at least as large as the screen.
 */
#include "ui/screen/screen_rules.h"

#include <algorithm>

namespace vantrel::ui::screen {

FrameSpan framesToSend(int total, int selected, int limit) {
    if (total <= 0 || selected < 0 || selected >= total || limit <= 0)
        return {std::max(selected, 0), 0};
    // With 50 frames, frame 45 selected and a limit of 20, this gives min(20, 5) = 5 frames, 45 to
    // 49.
    return {selected, std::min(limit, total - selected)};
}

QRect centredCropBox(QSize picture, QSize screen) {
    return QRect(
        QPoint((picture.width() - screen.width()) / 2, (picture.height() - screen.height()) / 2),
        screen);
}

QRect movedCropBox(QRect box, QPoint delta, QSize picture) {
    // The max() keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int left =
        std::clamp(box.left() + delta.x(), 0, std::max(0, picture.width() - box.width()));
    const int top =
        std::clamp(box.top() + delta.y(), 0, std::max(0, picture.height() - box.height()));
    return QRect(QPoint(left, top), box.size());
}

QRect resizedCropBox(QRect box, int widthDelta, QSize screen, QSize picture) {
    if (screen.isEmpty())
        return box;
    const double aspect = double(screen.height()) / screen.width();
    // For a 240x135 screen and a 400x180 picture the height allows 180 / 0.5625 = 320, so the
    // width stays between 60 and 320.
    const int maxWidth = std::min(picture.width(), int(picture.height() / aspect));
    const int minWidth = std::min(maxWidth, std::max(1, screen.width() / 4));
    const int width = std::clamp(box.width() + widthDelta, minWidth, maxWidth);
    const QSize size(width, std::max(1, int(width * aspect + 0.5)));
    // The empty move pulls the box back if growing took it past the right or lower edge.
    return movedCropBox(QRect(box.topLeft(), size), {}, picture);
}

QImage cropFrame(const QImage& picture, QRect box, QSize screen) {
    return picture.copy(box).scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace vantrel::ui::screen

#pragma once

// The screen page's rules, without widgets: which frames are sent, and the crop box (its start,
// moves and resizes within the picture, and the picture it cuts).

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace vantrel::ui::screen {

// Frames sent from `selected` (counted from 0): at most `limit`, not past the last of `total`.
struct FrameSpan {
    int first = 0;
    int count = 0;
    int last() const { return first + count - 1; }
};
FrameSpan framesToSend(int total, int selected, int limit);

// A box of the screen's size centred on the picture.
QRect centredCropBox(QSize picture, QSize screen);
// The box moved by `delta`, kept inside the picture.
QRect movedCropBox(QRect box, QPoint delta, QSize picture);
// The box with its width changed by `widthDelta` (the height follows the screen's aspect), its
// top-left corner kept where it can be; at least a quarter of the screen's size, at most what
// the picture holds.
QRect resizedCropBox(QRect box, int widthDelta, QSize screen, QSize picture);
// The box's part of the picture at exactly the screen's size.
QImage cropFrame(const QImage& picture, QRect box, QSize screen);

} // namespace vantrel::ui::screen

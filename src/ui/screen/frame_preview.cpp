/*
 * Draws a picture scaled to fit the widget and lets the user edit a crop box on top of it. The box
 * is kept in picture pixels: painting maps it to the widget through pictureArea() and scale(), and
 * mouse positions come back through toPicture(), so both directions rest on the same fit. Mouse
 * and key edits are bounded by the functions of screen_rules and end in setCropBox(), which
 * repaints and emits cropBoxChanged. setScreenSize() belongs before setPicture(), since the
 * starting box takes the screen's size.
 */
#include "ui/screen/frame_preview.h"

#include "ui/screen/screen_rules.h"
#include "ui/theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vantrel::ui {

namespace {
constexpr double kHandleSize = 12;
constexpr int kFineStep = 1;
constexpr int kCoarseStep = 10;
constexpr int kResizeStep = 8;
} // namespace

FramePreview::FramePreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("framePreview"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(240, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FramePreview::setPicture(const QImage& picture, bool showBox) {
    // Compared before m_picture is overwritten; frames of one size therefore keep the box the user
    // placed.
    const bool newSize = picture.size() != m_picture.size();
    m_picture = picture;
    m_showBox = showBox;
    if (newSize || m_box.isEmpty())
        setCropBox(screen::centredCropBox(picture.size(), m_screen));
    update();
}

void FramePreview::setCropBox(QRect box) {
    // An unchanged box ends here, so a drag held against the picture's edge neither repaints nor
    // emits again.
    if (box == m_box)
        return;
    m_box = box;
    update();
    emit cropBoxChanged(m_box);
}

QRectF FramePreview::pictureArea() const {
    if (m_picture.isNull())
        return {};
    // Leaves 4 pixels free on each side. A 240x135 picture in a 488x308 widget is fitted into
    // 480x300 as 480x270, placed at (4, 19), which makes scale() 2.
    const QSizeF fitted =
        QSizeF(m_picture.size()).scaled(QSizeF(size()) - QSizeF(8, 8), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                  fitted);
}

double FramePreview::scale() const {
    // 1.0 for a null picture keeps toPicture() from dividing by zero.
    return m_picture.isNull() ? 1.0 : pictureArea().width() / m_picture.width();
}

QRectF FramePreview::boxOnWidget() const {
    const QRectF area = pictureArea();
    const double s = scale();
    return QRectF(area.left() + m_box.left() * s, area.top() + m_box.top() * s, m_box.width() * s,
                  m_box.height() * s);
}

QRectF FramePreview::handleOnWidget() const {
    const QRectF box = boxOnWidget();
    return QRectF(box.bottomRight() - QPointF(kHandleSize, kHandleSize) / 2,
                  QSizeF(kHandleSize, kHandleSize));
}

QPointF FramePreview::toPicture(QPointF widgetPoint) const {
    return (widgetPoint - pictureArea().topLeft()) / scale();
}

void FramePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(0x1b, 0x1c, 0x20));
    if (m_picture.isNull())
        return;
    const QRectF area = pictureArea();
    painter.drawImage(area, m_picture);
    if (!m_showBox)
        return;
    const QRectF box = boxOnWidget();
    // Two nested rectangles in one path: the default odd-even fill leaves the inner one out, so
    // only the surroundings of the box darken.
    QPainterPath shade;
    shade.addRect(area);
    shade.addRect(box);
    painter.fillPath(shade, QColor(0, 0, 0, 120));
    const QColor accent(QString::fromLatin1(kAccentColour));
    painter.setPen(QPen(hasFocus() ? QColor(0xff, 0xd2, 0x4a) : accent, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRect(handleOnWidget());
}

void FramePreview::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (!m_showBox || event->button() != Qt::LeftButton)
        return;
    const QPointF at = event->position();
    // The handle is centred on the box's corner and overlaps it, so it is tested first; otherwise
    // its inner quarter would start a move.
    if (handleOnWidget().contains(at))
        m_drag = Drag::Resize;
    else if (boxOnWidget().contains(at))
        m_drag = Drag::Move;
    else
        return;
    // Each mouse move is computed from this start point and box, not from the previous position,
    // so rounding does not add up and a box stopped at an edge follows the pointer again on its
    // way back.
    m_dragStart = toPicture(at);
    m_dragBox = m_box;
}

void FramePreview::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag == Drag::None)
        return;
    const QPointF delta = toPicture(event->position()) - m_dragStart;
    if (m_drag == Drag::Move)
        setCropBox(screen::movedCropBox(m_dragBox, delta.toPoint(), m_picture.size()));
    else
        setCropBox(screen::resizedCropBox(m_dragBox, int(delta.x()), m_screen, m_picture.size()));
}

void FramePreview::mouseReleaseEvent(QMouseEvent*) {
    m_drag = Drag::None;
}

void FramePreview::keyPressEvent(QKeyEvent* event) {
    // Without a box the key goes to the base class, which ignores it, so a parent widget can still
    // use it.
    if (!m_showBox) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = event->modifiers() & Qt::ShiftModifier ? kCoarseStep : kFineStep;
    QPoint delta;
    switch (event->key()) {
    case Qt::Key_Left:
        delta = {-step, 0};
        break;
    case Qt::Key_Right:
        delta = {step, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -step};
        break;
    case Qt::Key_Down:
        delta = {0, step};
        break;
    // On many layouts + is Shift with the = key, so = enlarges the box without Shift.
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setCropBox(screen::resizedCropBox(m_box, kResizeStep, m_screen, m_picture.size()));
        return;
    case Qt::Key_Minus:
        setCropBox(screen::resizedCropBox(m_box, -kResizeStep, m_screen, m_picture.size()));
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    setCropBox(screen::movedCropBox(m_box, delta, m_picture.size()));
}

} // namespace vantrel::ui

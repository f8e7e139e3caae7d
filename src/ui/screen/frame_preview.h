#pragma once

// The selected frame, fitted into the widget, with the crop box laid over it. The box moves by
// dragging it or with the arrow keys (Shift: 10 pixels), and resizes (keeping the screen's
// aspect) by dragging its lower-right corner or with + and −. Without a box (a cropped frame is
// shown) the picture is only shown.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace vantrel::ui {

class FramePreview : public QWidget {
    Q_OBJECT
public:
    explicit FramePreview(QWidget* parent = nullptr);

    void setScreenSize(QSize screen) { m_screen = screen; }
    // A new picture; the box starts centred when `resetBox` or when the picture's size changed.
    void setPicture(const QImage& picture, bool showBox);
    QRect cropBox() const { return m_box; }
    void setCropBox(QRect box);
    QSize sizeHint() const override { return {480, 300}; }

signals:
    void cropBoxChanged(QRect box);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRectF pictureArea() const;
    double scale() const;
    QRectF boxOnWidget() const;
    QRectF handleOnWidget() const;
    QPointF toPicture(QPointF widgetPoint) const;

    enum class Drag { None, Move, Resize };
    QImage m_picture;
    QSize m_screen;
    QRect m_box;
    bool m_showBox = false;
    Drag m_drag = Drag::None;
    QPointF m_dragStart;
    QRect m_dragBox;
};

} // namespace vantrel::ui

/*
 * Covers an area with a veil that holds a spinner, a text, an optional detail line and an optional
 * cancel button. start() resets the veil to the bare text, so setDetail() and offerCancel() have
 * to come after it. The spinner runs its timer only between its show and hide events, so a hidden
 * veil costs no repaints.
 */
#include "ui/loading_indicator.h"

#include "ui/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kFrameMs = 16;
// One turn takes 360 / 6 = 60 frames of 16 ms, a little under a second.
constexpr int kStepDegrees = 6;
constexpr int kArcDegrees = 100;
constexpr int kRingWidth = 4;
} // namespace

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so without the inset half its width would be cut off at the
    // widget's edge.
    const QRectF ring = QRectF(rect()).adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
    painter.setPen(QPen(QColor(0x3a, 0x3c, 0x42), kRingWidth));
    painter.drawEllipse(ring);
    painter.setPen(
        QPen(QColor(QLatin1String(kAccentColour)), kRingWidth, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise; the minus sign makes the ring
    // turn clockwise.
    painter.drawArc(ring, -m_angle * 16, kArcDegrees * 16);
}

void Spinner::timerEvent(QTimerEvent*) {
    m_angle = (m_angle + kStepDegrees) % 360;
    update();
}

void Spinner::showEvent(QShowEvent*) {
    if (!m_timer)
        m_timer = startTimer(kFrameMs);
}

void Spinner::hideEvent(QHideEvent*) {
    if (m_timer)
        killTimer(m_timer);
    // Zero means that no timer runs, so the next show event starts one.
    m_timer = 0;
}

LoadingIndicator::LoadingIndicator(QWidget* area) : QWidget(area) {
    setObjectName(QStringLiteral("loadingVeil"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    layout->addStretch(1);
    layout->addWidget(new Spinner(this), 0, Qt::AlignHCenter);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("loadingText"));
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("loadingDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->hide();
    layout->addWidget(m_detail);
    m_cancel = new QPushButton(this);
    m_cancel->hide();
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Moved out first because stop() clears m_onCancel. The callback runs last, so it can call
        // start() again without the veil being hidden afterwards.
        const auto onCancel = std::move(m_onCancel);
        stop();
        if (onCancel)
            onCancel();
    });
    layout->addStretch(1);
    // No layout of the area manages the veil, so it has to watch for the area's resize events
    // itself.
    area->installEventFilter(this);
    hide();
}

void LoadingIndicator::start(const QString& text) {
    m_label->setText(text);
    setDetail({});
    m_cancel->hide();
    // A callback left from an earlier wait is dropped without being run.
    m_onCancel = nullptr;
    setGeometry(parentWidget()->rect());
    show();
    raise();
}

void LoadingIndicator::offerCancel(const QString& text, std::function<void()> onCancel) {
    m_onCancel = std::move(onCancel);
    m_cancel->setText(text);
    m_cancel->show();
}

void LoadingIndicator::stop() {
    m_cancel->hide();
    m_onCancel = nullptr;
    hide();
}

void LoadingIndicator::setDetail(const QString& detail) {
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

QString LoadingIndicator::detail() const {
    return m_detail->text();
}

QString LoadingIndicator::text() const {
    return m_label->text();
}

bool LoadingIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed; the area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace vantrel::ui

/*
 * Plays a looping picture of a key stroke and the codes it sends. DemoView holds the position in
 * the loop and the play state; on each tick seek() wraps the position, copies it to the canvas and
 * asks for a repaint. The canvas then gets the matching frame from demo::frameAt and paints it,
 * keeping nothing from the previous frame, so the picture depends only on type, SOCD mode,
 * position and widget size. The timer runs only while the view is both visible and set to play.
 */
#include "ui/advanced_keys/demo_view.h"

#include "ui/advanced_keys/demo_script.h"
#include "ui/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
// Used both as the timer interval and as the step tick() adds to the position, so the loop runs at
// about real time, near 30 frames a second. Changing only one of the two uses would change the
// speed.
constexpr int kFrameMs = 33;
const QColor kPanel(0x1b, 0x1c, 0x20);
const QColor kLine(0x45, 0x47, 0x4d);
const QColor kText(0xe6, 0xe7, 0xea);
const QColor kLit(0x07, 0x46, 0xe2);
const QColor kGold(0xff, 0xd2, 0x4a);
} // namespace

// Paints the frame of the type at the view's position.
class DemoCanvas : public QWidget {
public:
    explicit DemoCanvas(QWidget* parent) : QWidget(parent) {
        setMinimumSize(320, 190);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    // DemoView writes these three fields directly. Setting them does not repaint, so a change has
    // to be followed by update(), which seek() does.
    QString type = QStringLiteral("dks");
    int socdMode = 0;
    int position = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kLine, 1));
        p.setBrush(kPanel);
        // The half pixel inset keeps the one pixel outline wholly inside the widget and on pixel
        // centres.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const demo::Frame frame = demo::frameAt(type, socdMode, position);
        const QRectF area = QRectF(rect()).adjusted(20, 16, -20, -16);
        // The keys take 55% of the width and the outputs take the rest less a 16 px gap. At the
        // minimum width of 320 the area is 280 wide: 154 for the keys and 110 for the outputs.
        const double keysWidth = area.width() * 0.55;
        const QRectF keysArea(area.left(), area.top(), keysWidth, area.height());
        const int count = int(frame.travelMm.size());
        for (int i = 0; i < count; ++i) {
            // The keys share the width equally, 77 px each for a pair in 154. Dividing inside the
            // loop means a frame without keys never divides by zero.
            const double slot = keysArea.width() / count;
            paintKey(p, QRectF(keysArea.left() + i * slot, keysArea.top(), slot, keysArea.height()),
                     frame, i);
        }
        paintOutputs(p,
                     QRectF(keysArea.right() + 16, area.top(), area.right() - keysArea.right() - 16,
                            area.height()),
                     frame);
    }

private:
    void paintKey(QPainter& p, const QRectF& slot, const demo::Frame& frame, int index) {
        // A gauge at the right of the key: travel from top (0) to bottom (full).
        const double gaugeTop = slot.top() + 28;
        const double gaugeHeight = slot.height() - 40;
        // Maps a depth to a y position on the gauge, linearly from its top at 0 mm to its bottom
        // at full travel. With a gauge 118 px high, 1.0 mm lies 29.5 px below the top.
        const auto depthY = [&](double mm) {
            return gaugeTop + gaugeHeight * mm / demo::kFullTravelMm;
        };
        const double travel = frame.travelMm[std::size_t(index)];
        // The smaller of the two limits wins, so the cap stays square and fits both a narrow slot
        // of a pair and a low canvas.
        const double capSide = std::min(slot.width() * 0.45, gaugeHeight * 0.45);
        const double capX = slot.left() + slot.width() * 0.12;
        // The cap moves over only 45% of the gauge height, so its position is not on the gauge's
        // scale: at 2.0 mm and a 118 px gauge it has sunk about 26.6 px, while the gauge line is
        // 59 px long.
        const double capY = gaugeTop - 14 + travel / demo::kFullTravelMm * (gaugeHeight * 0.45);
        // The switch housing and the cap moving in it.
        p.setPen(QPen(kLine, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(
            QRectF(capX - 6, gaugeTop + gaugeHeight * 0.45 + capSide - 8, capSide + 12, 14), 4, 4);
        p.setPen(QPen(QColor(0x90, 0x92, 0x98), 1.5));
        p.setBrush(travel > 0 ? QColor(0x3a, 0x3c, 0x44) : QColor(0x2c, 0x2d, 0x33));
        p.drawRoundedRect(QRectF(capX, capY, capSide, capSide), 8, 8);
        p.setPen(kText);
        QFont font = p.font();
        font.setPixelSize(int(std::max(12.0, capSide * 0.3)));
        font.setBold(true);
        p.setFont(font);
        const QString name = frame.pair ? (index == 0 ? QStringLiteral("A") : QStringLiteral("D"))
                                        : QStringLiteral("K");
        p.drawText(QRectF(capX, capY, capSide, capSide), Qt::AlignCenter, name);

        const double gaugeX = capX + capSide + 22;
        p.setPen(QPen(kLine, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(gaugeX, gaugeTop), QPointF(gaugeX, gaugeTop + gaugeHeight));
        p.setPen(QPen(QColor(QString::fromLatin1(kAccentColour)), 6, Qt::SolidLine, Qt::RoundCap));
        // Skipped at rest because the round pen cap would paint a coloured dot even for a line of
        // no length.
        if (travel > 0)
            p.drawLine(QPointF(gaugeX, gaugeTop), QPointF(gaugeX, depthY(travel)));
        font.setPixelSize(11);
        font.setBold(false);
        p.setFont(font);
        // The markers come after the travel line so that their circles lie on top of it.
        for (const demo::Marker& marker : frame.markers) {
            const double y = depthY(marker.depthMm);
            p.setPen(QPen(marker.passed ? kGold : kLine, 2));
            p.setBrush(marker.passed ? kGold : kPanel);
            p.drawEllipse(QPointF(gaugeX, y), 6, 6);
            p.setPen(marker.passed ? kGold : kText);
            p.drawText(QPointF(gaugeX + 12, y + 4),
                       QString::number(marker.depthMm, 'f', 1) + QStringLiteral(" mm"));
        }
        // A negative ratio means there is no bar. The fill is not clamped here, so the frame has
        // to keep the ratio at or below 1 for it to stay inside the bar; reaching 1 turns it gold.
        if (frame.holdRatio >= 0) {
            const QRectF bar(slot.left() + 4, slot.top(), slot.width() - 8, 8);
            p.setPen(Qt::NoPen);
            p.setBrush(kLine);
            p.drawRoundedRect(bar, 4, 4);
            p.setBrush(frame.holdRatio >= 1 ? kGold : QColor(QString::fromLatin1(kAccentColour)));
            p.drawRoundedRect(QRectF(bar.left(), bar.top(), bar.width() * frame.holdRatio, 8), 4,
                              4);
        }
        if (frame.locked) {
            // A padlock above the key: the toggle holds its code.
            const QPointF centre(capX + capSide / 2, slot.top() + 12);
            p.setPen(QPen(kGold, 2));
            p.setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // this span is the upper half of the ellipse.
            p.drawArc(QRectF(centre.x() - 6, centre.y() - 10, 12, 14), 0, 180 * 16);
            p.setBrush(kGold);
            p.drawRoundedRect(QRectF(centre.x() - 8, centre.y() - 3, 16, 12), 2, 2);
        }
    }

    void paintOutputs(QPainter& p, const QRectF& area, const demo::Frame& frame) {
        p.setPen(QColor(0x9a, 0x9c, 0xa2));
        QFont font = p.font();
        font.setPixelSize(12);
        p.setFont(font);
        p.drawText(QRectF(area.left(), area.top(), area.width(), 18), Qt::AlignLeft,
                   QStringLiteral("⟶ PC"));
        // Chips shrink with the canvas and stop growing at 34 px. At the minimum height of 190 the
        // area is 158 high, which gives (158 - 30) / 4.5, about 28.4 px; the limit is reached at
        // an area height of 183.
        const double chipHeight = std::min(34.0, (area.height() - 30) / 4.5);
        double y = area.top() + 26;
        font.setPixelSize(int(chipHeight * 0.45));
        font.setBold(true);
        p.setFont(font);
        for (const demo::Output& output : frame.outputs) {
            const QRectF chip(area.left(), y, std::min(area.width(), 90.0), chipHeight);
            p.setPen(QPen(output.active ? kLit : QColor(0xe0, 0xe0, 0xe0), 1));
            p.setBrush(output.active ? kLit : QColor(0x2c, 0x2d, 0x33));
            p.drawRoundedRect(chip, 8, 8);
            p.setPen(output.active ? QColor(Qt::white) : QColor(0x8a, 0x8c, 0x92));
            p.drawText(chip, Qt::AlignCenter, output.label);
            y += chipHeight + 8;
        }
    }
};

DemoView::DemoView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("demoView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_canvas = new DemoCanvas(this);
    layout->addWidget(m_canvas, 1);
    auto* controls = new QHBoxLayout;
    m_play = new QPushButton(this);
    m_play->setObjectName(QStringLiteral("demoPlayButton"));
    m_play->setFixedWidth(44);
    controls->addWidget(m_play);
    controls->addStretch(1);
    layout->addLayout(controls);
    // The timer is set up but not started: m_playing is already true, and showEvent() starts the
    // timer once the view appears.
    m_timer = new QTimer(this);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, &DemoView::tick);
    connect(m_play, &QPushButton::clicked, this, [this] { setPlaying(!m_playing); });
    refreshButton();
}

void DemoView::setType(const QString& type, int socdMode) {
    m_canvas->type = type;
    m_canvas->socdMode = socdMode;
    // Comes after the new type is stored, because seek() wraps by that type's loop length. It also
    // restarts the demonstration and repaints, even when the type is unchanged.
    seek(0);
}

void DemoView::setPlaying(bool playing) {
    m_playing = playing;
    // Playing a hidden view only records the wish in m_playing; showEvent() calls this again and
    // the timer starts then.
    if (playing && isVisible())
        m_timer->start();
    else
        m_timer->stop();
    refreshButton();
}

void DemoView::seek(int ms) {
    // The remainder carries the overshoot into the next round: in a loop of 3000 ms, say, 3023
    // becomes 23. It keeps the sign of ms, so callers pass zero or more, and the loop length must
    // not be zero.
    m_position = ms % demo::loopMs(m_canvas->type);
    m_canvas->position = m_position;
    m_canvas->update();
}

void DemoView::tick() {
    seek(m_position + kFrameMs);
}

void DemoView::refreshButton() {
    m_play->setText(m_playing ? QStringLiteral("❚❚") : QStringLiteral("▶"));
}

void DemoView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Applies the remembered state to the timer, as the view counts as visible by now.
    setPlaying(m_playing);
}

void DemoView::hideEvent(QHideEvent* event) {
    // Stops the timer directly rather than through setPlaying(false), so m_playing survives and
    // the next show resumes from the same position.
    m_timer->stop();
    QWidget::hideEvent(event);
}

} // namespace vantrel::ui

/*
 * Lays out a hand picture above a line of symbol and text, and moves the hand with one endless
 * animation. setHand and the show and hide events share m_hand, and together they see to it that
 * the animation runs only while the widget is visible and a hand is chosen.
 */
#include "ui/keyboard/keyboard_hint.h"

#include "ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vantrel::ui {

namespace {

constexpr int kHandPixels = 22;
constexpr int kSymbolPixels = 18;
constexpr int kBobPixels = 5;
constexpr int kBobPeriodMs = 1400;

QPixmap hintPicture(const QString& name, int pixels, qreal ratio) {
    return renderSvg(QStringLiteral(":/icons/hints/%1.svg").arg(name), QSize(pixels, pixels),
                     ratio);
}

} // namespace

KeyboardHint::KeyboardHint(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("keyboardHint"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_handPicture = new QLabel(this);
    m_handPicture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_handPicture->hide();
    column->addWidget(m_handPicture);

    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addStretch(1);
    m_symbol = new QLabel(this);
    m_symbol->hide();
    line->addWidget(m_symbol);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("keyboardHintText"));
    m_text->setAlignment(Qt::AlignCenter);
    line->addWidget(m_text);
    line->addStretch(1);
    column->addLayout(line);

    // The hand moves down and back up by shifting its picture inside a fixed-height label.
    m_bob = new QVariantAnimation(this);
    // Start and end values are equal, so the endless loop has no jump between rounds.
    m_bob->setStartValue(0);
    m_bob->setKeyValueAt(0.5, kBobPixels);
    m_bob->setEndValue(0);
    m_bob->setDuration(kBobPeriodMs);
    m_bob->setLoopCount(-1);
    m_bob->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_bob, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int offset = value.toInt();
        // The two margins add up to 5 at every step, for example 2 above and 3 below, so the
        // label's height and the text under it stay put.
        m_handPicture->setContentsMargins(0, offset, 0, kBobPixels - offset);
    });
    // The same sum before the first step, so starting the animation does not change the label's
    // height.
    m_handPicture->setContentsMargins(0, 0, 0, kBobPixels);
}

void KeyboardHint::setText(const QString& text) {
    m_text->setText(text);
}

QString KeyboardHint::text() const {
    return m_text->text();
}

void KeyboardHint::setHand(Hand hand) {
    m_hand = hand;
    if (hand == Hand::None) {
        m_handPicture->hide();
        m_bob->stop();
        return;
    }
    const QString name =
        hand == Hand::Up ? QStringLiteral("hand-finger") : QStringLiteral("hand-finger-down");
    m_handPicture->setPixmap(hintPicture(name, kHandPixels, devicePixelRatioF()));
    m_handPicture->show();
    // For a hidden widget the start is left to showEvent. If the animation already runs, start()
    // changes nothing, so swapping the hand's direction does not interrupt the movement.
    if (isVisible())
        m_bob->start();
}

void KeyboardHint::setSymbol(const QString& name) {
    m_symbol->setVisible(!name.isEmpty());
    if (!name.isEmpty())
        m_symbol->setPixmap(hintPicture(name, kSymbolPixels, devicePixelRatioF()));
}

void KeyboardHint::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_hand != Hand::None)
        m_bob->start();
}

void KeyboardHint::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // m_hand is kept, so the next showEvent knows whether to start again.
    m_bob->stop();
}

} // namespace vantrel::ui

#include "ui/performance/travel_row.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {
// Sliders count thousandths of a millimetre (the keyboard's micrometres).
constexpr double kSliderUnits = 1000.0;
// The trigger sliders move by tenths of a millimetre.
constexpr int kTriggerSliderStep = 100;
// The largest travel a record can hold.
constexpr double kLargestTravel = 65.535;

int toUnits(double mm) {
    return int(std::lround(mm * kSliderUnits));
}
} // namespace

void showTravel(TravelRow& row, const std::vector<TravelRecord>& keys,
                double TravelRecord::*field) {
    if (keys.empty())
        row.showValue(0);
    else if (const auto shared = sharedTravel(keys, field))
        row.showValue(*shared);
    else
        row.showMixed(keys.back().*field);
}

void TravelField::setMixed(bool mixed) {
    if (mixed == m_mixed)
        return;
    m_mixed = mixed;
    // An empty text shows the placeholder; the unit comes back with a value.
    if (mixed) {
        m_unit = suffix();
        setSuffix(QString());
    } else {
        setSuffix(m_unit);
    }
    lineEdit()->setText(textFromValue(value()) + suffix());
}

QString TravelField::textFromValue(double value) const {
    return m_mixed ? QString() : QDoubleSpinBox::textFromValue(value);
}

void TravelField::focusOutEvent(QFocusEvent* event) {
    const bool wasEmpty = cleanText().trimmed().isEmpty();
    QDoubleSpinBox::focusOutEvent(event);
    emit left(wasEmpty);
}

void TravelField::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool wasEmpty = cleanText().trimmed().isEmpty();
    QDoubleSpinBox::keyPressEvent(event);
    if (enter && !wasEmpty)
        emit confirmed();
}

TravelRow::TravelRow(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind) {
    setObjectName(QStringLiteral("travelRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("travelLabel"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("travelSlider"));
    m_slider->setMinimumWidth(120);
    m_field = new TravelField(this);
    m_field->setObjectName(QStringLiteral("travelField"));
    m_field->setDecimals(3);
    m_field->setSuffix(QStringLiteral(" mm"));
    // The field takes any travel so that the rules, not the field, decide what a typed value
    // becomes.
    m_field->setRange(0, kLargestTravel);
    m_field->setKeyboardTracking(false);
    m_field->setAccelerated(false);
    m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(QStringLiteral("00.000 mm")) +
                             40);
    layout->addWidget(m_label);
    layout->addWidget(m_slider, 1);
    layout->addWidget(m_field);

    if (kind == Kind::DeadZone)
        m_bounds = {.lowest = 0, .upper = kDeadZoneLargest};
    connect(m_slider, &QSlider::sliderReleased, this, &TravelRow::onSliderReleased);
    connect(m_slider, &QSlider::sliderMoved, this, &TravelRow::onSliderMoved);
    connect(m_slider, &QSlider::valueChanged, this, &TravelRow::onSliderValueChanged);
    connect(m_field, &QDoubleSpinBox::valueChanged, this, &TravelRow::onFieldChanged);
    connect(m_field, &TravelField::left, this, &TravelRow::onFieldLeft);
    connect(m_field, &TravelField::confirmed, this, &TravelRow::onFieldConfirmed);
    syncSlider();
    syncSteps();
}

void TravelRow::setLabel(const QString& text) {
    m_label->setText(text);
}

void TravelRow::alignLabels(const QList<TravelRow*>& rows) {
    int widest = 0;
    for (const TravelRow* row : rows) {
        row->m_label->setMinimumWidth(0);
        widest = std::max(widest, row->m_label->sizeHint().width());
    }
    for (TravelRow* row : rows)
        row->m_label->setMinimumWidth(widest);
}

void TravelRow::setBounds(const TriggerBounds& bounds) {
    if (m_kind == Kind::DeadZone)
        return;
    m_bounds = bounds;
    syncSlider();
}

void TravelRow::showValue(double mm) {
    m_value = roundedTravel(mm);
    m_held = m_value;
    m_field->setMixed(false);
    showField(m_value);
    syncSlider();
    syncSteps();
}

void TravelRow::showMixed(double sliderMm) {
    m_value = roundedTravel(sliderMm);
    m_held.reset();
    m_field->setMixed(true);
    showField(m_value);
    syncSlider();
    syncSteps();
}

void TravelRow::setMixedText(const QString& text) {
    m_field->lineEdit()->setPlaceholderText(text);
}

void TravelRow::showField(double mm) {
    m_updating = true;
    m_field->setValue(mm);
    m_updating = false;
}

QString TravelRow::sliderTipText(double mm) const {
    if (m_kind == Kind::DeadZone)
        return QString::number(mm, 'f', 2) + QStringLiteral("mm");
    return QString::number(roundedTravel(mm), 'g', 6) + QStringLiteral("mm");
}

void TravelRow::syncSlider() {
    const QSignalBlocker block(m_slider);
    const int lower = m_kind == Kind::DeadZone ? 0 : toUnits(m_bounds.lowest);
    m_slider->setRange(lower, std::max(lower, toUnits(m_bounds.upper)));
    m_slider->setValue(toUnits(m_value));
}

void TravelRow::syncSteps() {
    const double step = adaptiveStep(m_value);
    m_field->setSingleStep(step);
    const int sliderStep = m_kind == Kind::DeadZone ? toUnits(step) : kTriggerSliderStep;
    m_slider->setSingleStep(sliderStep);
    m_slider->setPageStep(sliderStep);
}

TravelEdit TravelRow::ruleFor(double mm) const {
    return m_kind == Kind::DeadZone ? deadZoneChanged(mm) : triggerValueChanged(mm, m_bounds);
}

void TravelRow::apply(const TravelEdit& edit) {
    if (edit.shown) {
        m_value = *edit.shown;
        m_field->setMixed(false);
        showField(m_value);
        syncSlider();
        syncSteps();
    }
    if (edit.written && edit.written != m_held) {
        m_held = edit.written;
        m_field->setMixed(false);
        emit written(*edit.written);
    }
}

void TravelRow::onSliderMoved(int position) {
    // The handle moves by whole steps, the ends of the range included.
    const int step = std::max(1, m_slider->singleStep());
    int thousandths = int(std::lround(double(position) / step)) * step;
    thousandths = std::clamp(thousandths, m_slider->minimum(), m_slider->maximum());
    if (thousandths != position) {
        const QSignalBlocker block(m_slider);
        m_slider->setSliderPosition(thousandths);
    }
    const double mm = thousandths / kSliderUnits;
    QStyleOptionSlider option;
    option.initFrom(m_slider);
    option.orientation = Qt::Horizontal;
    option.minimum = m_slider->minimum();
    option.maximum = m_slider->maximum();
    option.sliderPosition = thousandths;
    option.sliderValue = thousandths;
    const QRect handle = m_slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                           QStyle::SC_SliderHandle, m_slider);
    // Under the handle, so the finger never hides it.
    QToolTip::showText(m_slider->mapToGlobal(QPoint(handle.center().x(), handle.bottom() + 6)),
                       sliderTipText(mm), m_slider);
    // The field follows the handle, also over keys that differ.
    m_field->setMixed(false);
    showField(mm);
}

void TravelRow::onSliderReleased() {
    QToolTip::hideText();
    apply(ruleFor(m_slider->sliderPosition() / kSliderUnits));
}

void TravelRow::onSliderValueChanged(int thousandths) {
    // A drag settles when the handle is released; a click on the track, the wheel and the keys
    // move the handle by a step, which is settled at once.
    if (m_slider->isSliderDown())
        return;
    apply(ruleFor(thousandths / kSliderUnits));
}

void TravelRow::onFieldChanged(double mm) {
    if (m_updating)
        return;
    apply(ruleFor(mm));
}

void TravelRow::onFieldConfirmed() {
    // Keys that differ: the value typed is written even when it is the one the field held
    // unseen (no valueChanged then).
    if (m_field->isMixed())
        apply(ruleFor(m_field->value()));
}

void TravelRow::onFieldLeft(bool wasEmpty) {
    // Leaving the empty field of keys that differ changes nothing.
    if (wasEmpty && m_field->isMixed())
        return;
    // Enter confirms what was typed (valueChanged); leaving the field also applies the bounds.
    std::optional<double> typed;
    if (!wasEmpty)
        typed = m_field->value();
    apply(m_kind == Kind::DeadZone ? deadZoneFieldLeft(typed) : triggerFieldLeft(typed, m_bounds));
}

} // namespace vantrel::ui

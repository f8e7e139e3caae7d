/*
 * Keeps a slider and a number field on one value, with the field as the authority that value()
 * reads. The slider counts whole steps, so values are divided by the step on the way in and
 * multiplied on the way out. Each side blocks the other's signals while updating it, which stops
 * the two handlers from calling each other.
 */
#include "ui/advanced_keys/delay_slider.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel::ui {

DelaySlider::DelaySlider(const QString& title, DelaySliderRange range, double value,
                         const QString& cancelText, const QString& confirmText, QWidget* parent)
    : QDialog(parent), m_range(std::move(range)) {
    setObjectName(QStringLiteral("delaySlider"));
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(14);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("advancedSectionTitle"));
    layout->addWidget(heading);

    auto* row = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, this);
    // Rounds rather than truncates because 0.3 / 0.1 comes out just below 3 in floating point.
    // With a step of 0.1, a range of 0.1 to 3.3 becomes slider positions 1 to 33. The step must
    // not be 0.
    const auto steps = [this](double v) { return int(std::lround(v / m_range.step)); };
    m_slider->setRange(steps(m_range.minimum), steps(m_range.maximum));
    m_slider->setMinimumWidth(220);
    m_field = new QDoubleSpinBox(this);
    // Set before the range, since the spin box rounds its limits to the decimals in force.
    m_field->setDecimals(m_range.step < 1 ? 3 : 0);
    m_field->setRange(m_range.step < 1 ? m_range.minimum : 0, m_range.maximum);
    m_field->setSingleStep(m_range.step);
    m_field->setSuffix(QLatin1Char(' ') + m_range.unit);
    m_field->setMinimumWidth(110);
    row->addWidget(m_slider, 1);
    row->addWidget(m_field);
    layout->addLayout(row);
    connect(m_slider, &QSlider::valueChanged, this, [this](int v) {
        const QSignalBlocker block(m_field);
        m_field->setValue(v * m_range.step);
    });
    connect(m_field, &QDoubleSpinBox::valueChanged, this, [this, steps](double v) {
        // Without the block, typing 1.234 at a step of 0.1 would move the slider to 12, which
        // would write 1.2 back over the typed number.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(steps(v));
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(cancelText, this);
    m_confirm = new QPushButton(confirmText, this);
    m_confirm->setObjectName(QStringLiteral("primaryButton"));
    m_confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // Emitted before accept(), so directly connected receivers run before the dialog closes.
        // The `this->` is needed because plain `value` would name the constructor's parameter.
        emit confirmed(this->value());
        accept();
    });
    setValue(value);
}

double DelaySlider::value() const {
    return m_field->value();
}

void DelaySlider::setValue(double value) {
    m_field->setValue(value);
    const QSignalBlocker block(m_slider);
    // Repeated here because the field emits nothing when its value stays the same. It reads the
    // field back so that the slider follows the value after clamping and rounding.
    m_slider->setValue(int(std::lround(m_field->value() / m_range.step)));
}

} // namespace vantrel::ui

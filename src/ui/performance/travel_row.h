#pragma once

// One travel setting of the performance page: a label, a slider and a number field in mm. The
// row applies the editing rules of its kind (trigger travel or dead zone) and announces the value
// to write; the page writes it to the selected keys. Every way the slider moves writes once the
// value settles: a drag when it is released, a click on the track, the wheel and the keys at
// once.

#include "ui/performance/travel_edit_rules.h"

#include <QWidget>

#include <optional>
#include <vector>

#include <QDoubleSpinBox>

class QLabel;
class QSlider;

namespace vantrel::ui {

// The number field of a travel: announces when it is left, and whether it was empty then, and
// when Enter confirms what it shows.
class TravelField : public QDoubleSpinBox {
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    using QDoubleSpinBox::lineEdit;
    // Keys that differ: the field shows no value (its placeholder says so) until one is set.
    void setMixed(bool mixed);
    bool isMixed() const { return m_mixed; }

signals:
    void left(bool wasEmpty);
    void confirmed();

protected:
    QString textFromValue(double value) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_mixed = false;
    QString m_unit;
};

class TravelRow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Trigger, DeadZone };

    TravelRow(Kind kind, QWidget* parent = nullptr);

    void setLabel(const QString& text);
    // Gives the rows' labels one width so that their sliders line up.
    static void alignLabels(const QList<TravelRow*>& rows);
    // The trigger bounds (mm); a dead zone always runs from 0 to 1.
    void setBounds(const TriggerBounds& bounds);
    const TriggerBounds& bounds() const { return m_bounds; }
    // Shows a value without writing it (the one the selected keys share, or 0).
    void showValue(double mm);
    // Shows that the selected keys hold different values: an empty field with the "mixed"
    // placeholder, the slider at `sliderMm` (the last selected key's). Any value set is written.
    void showMixed(double sliderMm);
    void setMixedText(const QString& text);
    bool isMixed() const { return m_field->isMixed(); }
    double shownValue() const { return m_value; }

    QSlider* slider() const { return m_slider; }
    TravelField* field() const { return m_field; }
    QLabel* label() const { return m_label; }
    // The slider's tooltip text for a value ("1.2mm").
    QString sliderTipText(double mm) const;

signals:
    // The value to store in every selected key and write.
    void written(double mm);

private:
    void apply(const TravelEdit& edit);
    void onSliderReleased();
    void onSliderMoved(int thousandths);
    void onSliderValueChanged(int thousandths);
    TravelEdit ruleFor(double mm) const;
    void showField(double mm);
    void onFieldChanged(double mm);
    void onFieldLeft(bool wasEmpty);
    void onFieldConfirmed();
    void syncSlider();
    void syncSteps();

    Kind m_kind;
    TriggerBounds m_bounds;
    double m_value = 0;
    // The value the keys hold as far as this row knows, so that leaving an unchanged field
    // writes nothing.
    std::optional<double> m_held;
    bool m_updating = false;
    QLabel* m_label;
    QSlider* m_slider;
    TravelField* m_field;
};

// Shows `field` of the selected keys' records on `row`: their shared value, mixed when they
// differ (the slider at the last key's), 0 when none is selected.
void showTravel(TravelRow& row, const std::vector<TravelRecord>& keys,
                double TravelRecord::*field);

} // namespace vantrel::ui

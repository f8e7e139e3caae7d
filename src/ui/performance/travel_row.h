#pragma once

// One travel setting of the performance page: a label, a slider and a number field in mm. The
// row applies the editing rules of its kind (trigger travel or dead zone) and announces the value
// to write; the page writes it to the selected keys.

#include "ui/performance/travel_edit_rules.h"

#include <QWidget>

#include <optional>

#include <QDoubleSpinBox>

class QLabel;
class QSlider;

namespace vantrel::ui {

// The number field of a travel: announces when it is left, and whether it was empty then.
class TravelField : public QDoubleSpinBox {
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

signals:
    void left(bool wasEmpty);

protected:
    void focusOutEvent(QFocusEvent* event) override;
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
    // Shows a value without writing it (the last selected key's, or 0).
    void showValue(double mm);
    double shownValue() const { return m_value; }
    // The slider leaves the arrow keys alone (the actuation travel's slider).
    void ignoreArrowKeys();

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
    void onFieldChanged(double mm);
    void onFieldLeft(bool wasEmpty);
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

} // namespace vantrel::ui

#pragma once

// The popup that edits one time or travel of an advanced key editor: a title, a slider and a
// number field kept together, and Cancel and Confirm. Confirm hands the value over (0 when the
// field is empty); Cancel keeps the editor's value.

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;

namespace vantrel::ui {

struct DelaySliderRange {
    double minimum = 0;
    double maximum = 1000;
    double step = 1;
    QString unit = QStringLiteral("ms");
};

class DelaySlider : public QDialog {
    Q_OBJECT
public:
    DelaySlider(const QString& title, DelaySliderRange range, double value,
                const QString& cancelText, const QString& confirmText, QWidget* parent = nullptr);

    double value() const;
    void setValue(double value);
    QSlider* slider() const { return m_slider; }
    QDoubleSpinBox* field() const { return m_field; }
    QPushButton* confirmButton() const { return m_confirm; }

signals:
    void confirmed(double value);

private:
    DelaySliderRange m_range;
    QSlider* m_slider;
    QDoubleSpinBox* m_field;
    QPushButton* m_confirm;
};

} // namespace vantrel::ui

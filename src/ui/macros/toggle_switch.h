#pragma once

// An on/off switch: a checkable pill whose knob slides to the right and lights up when on.

#include <QAbstractButton>

namespace vantrel::ui {

class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vantrel::ui

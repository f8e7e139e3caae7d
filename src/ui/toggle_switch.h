#pragma once

// An on/off switch: a checkable button painted as a pill with a sliding knob.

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

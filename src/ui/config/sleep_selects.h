#pragma once

// The maintenance page's sleep settings, from protocol version 1.0.4.0, locked while a firmware
// update or the boot loader runs:
// - `SleepDelaySetting`: the keyboard's (lighting) sleep time, read when shown; a choice is
//   written and confirmed with a toast.
// - `ThreeModeSleep`: a wireless keyboard's shallow and deep sleep timers, read when shown; a
//   choice writes both, the other as shown, and nothing while they have not been read.

#include "device/flow_owner.h"

#include <QCoro/QCoroTask>
#include <QWidget>

namespace vantrel::ui {

struct UiContext;
class LabeledSelect;

class SleepDelaySetting : public QWidget {
    Q_OBJECT
public:
    explicit SleepDelaySetting(UiContext& context, QWidget* parent = nullptr);
    ~SleepDelaySetting() override;

    LabeledSelect* select() const { return m_select; }
    QCoro::Task<void> reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QCoro::Task<void> choose(int minutes);

    UiContext& m_context;
    LabeledSelect* m_select;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

class ThreeModeSleep : public QWidget {
    Q_OBJECT
public:
    explicit ThreeModeSleep(UiContext& context, QWidget* parent = nullptr);
    ~ThreeModeSleep() override;

    LabeledSelect* shallowSelect() const { return m_shallow; }
    LabeledSelect* deepSelect() const { return m_deep; }
    QCoro::Task<void> reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    QCoro::Task<void> choose(bool shallow, int minutes);

    UiContext& m_context;
    LabeledSelect* m_shallow;
    LabeledSelect* m_deep;
    // Last member: cancelled first, while the rest of the widget stands.
    FlowOwner m_flows;
};

} // namespace vantrel::ui

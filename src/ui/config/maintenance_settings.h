#pragma once

// The settings block of the maintenance page, in its order: report rate, keyboard sleep time
// and a wireless keyboard's sleep timers. Each part shows and locks itself by its own rules.

#include <QWidget>

namespace vantrel::ui {

struct UiContext;
class ReportRateSelect;
class SleepDelaySetting;
class ThreeModeSleep;

class MaintenanceSettings : public QWidget {
    Q_OBJECT
public:
    explicit MaintenanceSettings(UiContext& context, QWidget* parent = nullptr);

    ReportRateSelect* reportRate() const { return m_rate; }
    SleepDelaySetting* sleepDelay() const { return m_sleep; }
    ThreeModeSleep* wirelessSleep() const { return m_wireless; }

private:
    ReportRateSelect* m_rate;
    SleepDelaySetting* m_sleep;
    ThreeModeSleep* m_wireless;
};

} // namespace vantrel::ui

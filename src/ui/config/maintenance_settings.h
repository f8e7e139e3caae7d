#pragma once

// The settings block of the maintenance page, in its order: report rate, keyboard sleep time
// and a wireless keyboard's sleep timers. Each part shows and locks itself by its own rules; the
// block tells when none of them shows, so the page can drop the card around it.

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
    // No part shows: a keyboard older than every setting's version.
    bool isEmpty() const;
    SleepDelaySetting* sleepDelay() const { return m_sleep; }
    ThreeModeSleep* wirelessSleep() const { return m_wireless; }

signals:
    void emptinessChanged(bool empty);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReportRateSelect* m_rate;
    SleepDelaySetting* m_sleep;
    ThreeModeSleep* m_wireless;
    bool m_empty = false;
};

} // namespace vantrel::ui

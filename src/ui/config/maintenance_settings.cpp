/*
 * Stacks the three settings and watches their show and hide events from outside, since each
 * decides its own visibility. A change is passed on only when the block as a whole turns empty or
 * stops being empty.
 */
#include "ui/config/maintenance_settings.h"

#include "ui/config/report_rate_select.h"
#include "ui/config/sleep_selects.h"

#include <QEvent>
#include <QVBoxLayout>

namespace vantrel::ui {

MaintenanceSettings::MaintenanceSettings(UiContext& context, QWidget* parent)
    : QWidget(parent), m_rate(new ReportRateSelect(context, this)),
      m_sleep(new SleepDelaySetting(context, this)), m_wireless(new ThreeModeSleep(context, this)) {
    setObjectName(QStringLiteral("maintenanceSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(m_rate);
    layout->addWidget(m_sleep);
    layout->addWidget(m_wireless);
    for (QWidget* part : {static_cast<QWidget*>(m_rate), static_cast<QWidget*>(m_sleep),
                          static_cast<QWidget*>(m_wireless)})
        part->installEventFilter(this);
    // The parts set their visibility in their own constructors, before the filter was installed,
    // so the starting state is computed here.
    m_empty = isEmpty();
}

bool MaintenanceSettings::isEmpty() const {
    // isVisibleTo() ignores hidden ancestors. isVisible() would call the block empty whenever the
    // page is not on screen.
    return !m_rate->isVisibleTo(this) && !m_sleep->isVisibleTo(this) &&
           !m_wireless->isVisibleTo(this);
}

bool MaintenanceSettings::eventFilter(QObject* watched, QEvent* event) {
    // These events also arrive while an ancestor is hidden, so a gate that changes then is still
    // noticed.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
        // If the rate hides while the sleep time still shows, the block stays non-empty and
        // nothing is emitted.
        if (const bool empty = isEmpty(); empty != m_empty) {
            m_empty = empty;
            emit emptinessChanged(empty);
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantrel::ui

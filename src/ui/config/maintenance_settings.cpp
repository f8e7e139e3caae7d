#include "ui/config/maintenance_settings.h"

#include "ui/config/report_rate_select.h"
#include "ui/config/sleep_selects.h"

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
}

} // namespace vantrel::ui

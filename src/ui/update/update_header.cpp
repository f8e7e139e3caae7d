#include "ui/update/update_header.h"

#include "features/firmware/firmware_update.h"
#include "ui/config/restore_factory_button.h"
#include "ui/dialogs.h"
#include "ui/theme.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vantrel::ui {

UpdateHeader::UpdateHeader(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent)
    : QFrame(parent), m_context(context), m_flow(flow) {
    setObjectName(QStringLiteral("pageCard"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 12, 18, 12);
    layout->setSpacing(12);
    auto* icon = new QLabel(this);
    icon->setPixmap(
        renderSvg(iconPath(QStringLiteral("refresh")), QSize(28, 28), devicePixelRatioF()));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("updateHeaderTitle"));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("modeBadge"));
    m_history = new QPushButton(this);
    m_history->setObjectName(QStringLiteral("linkButton"));
    m_history->setCursor(Qt::PointingHandCursor);
    m_restore = new RestoreFactoryButton(context, this);
    layout->addWidget(icon);
    layout->addWidget(m_title);
    layout->addWidget(m_version);
    layout->addStretch(1);
    layout->addWidget(m_history);
    layout->addWidget(m_restore);
    connect(m_history, &QPushButton::clicked, this, &UpdateHeader::historyRequested);
}

QString UpdateHeader::versionText() const {
    if (m_flow.isBootLoader())
        return m_context.tr(QStringLiteral("messages.updateBootMode"));
    const auto& info = m_context.session.device().info();
    QString version = info ? QString::fromStdString(info->appVersion) : QStringLiteral("1.0.0");
    version.replace(QLatin1Char('-'), QLatin1Char('.'));
    return m_context.tr(QStringLiteral("messages.updateCurrentVersion")) + QStringLiteral("：v") +
           version;
}

void UpdateHeader::refresh() {
    m_title->setText(m_context.tr(QStringLiteral("messages.updateTitle")));
    m_version->setText(versionText());
    m_history->setText(m_context.tr(QStringLiteral("messages.historyVersion")));
    m_history->setEnabled(m_flow.historyEnabled());
}

} // namespace vantrel::ui

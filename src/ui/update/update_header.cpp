/*
 * Shows the title, the version and the page's two actions in one card. The constructor only builds
 * and arranges the widgets; refresh() fills in the texts and must run before the first show and
 * after a change of language or flow state. A click on the history link is passed on as a signal,
 * and the owner opens the dialog.
 */
#include "ui/update/update_header.h"

#include "features/firmware/firmware_update.h"
#include "ui/config/restore_factory_button.h"
#include "ui/dialogs.h"
#include "ui/theme.h"
#include "ui/window_context.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

namespace vantrel::ui {

UpdateHeader::UpdateHeader(UiContext& context, firmware::FirmwareUpdate& flow, QWidget* parent)
    : QFrame(parent), m_context(context), m_flow(flow) {
    setObjectName(QStringLiteral("pageCard"));
    // Title and version on the left, history link and factory reset on the right; on a narrow
    // page the right part goes under the left.
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(18, 12, 18, 12);
    m_layout->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    auto* actionRow = new QHBoxLayout;
    actionRow->setSpacing(12);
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
    titleRow->addWidget(icon);
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_version);
    titleRow->addStretch(1);
    actionRow->addStretch(1);
    actionRow->addWidget(m_history);
    actionRow->addWidget(m_restore);
    // The title row takes all spare width, which keeps the actions at their natural size on the
    // right.
    m_layout->addLayout(titleRow, 1);
    m_layout->addLayout(actionRow);
    connect(m_history, &QPushButton::clicked, this, &UpdateHeader::historyRequested);
}

void UpdateHeader::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // A width of 780 still fits one row; at 779 the actions move below the title.
    m_layout->setDirection(event->size().width() >= kOneRowWidth ? QBoxLayout::LeftToRight
                                                                 : QBoxLayout::TopToBottom);
}

// The boot loader is checked first and replaces the version altogether. Otherwise dashes become
// dots, so "1-0-7" is shown as "v1.0.7" after the translated label. With no device info the text
// falls back to 1.0.0.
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
    // The page tests the same condition before it opens the history, so the link and the dialog
    // agree.
    m_history->setEnabled(m_flow.historyEnabled());
}

} // namespace vantrel::ui

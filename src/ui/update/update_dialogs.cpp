/*
 * Builds the update page's two dialogs. The authorisation dialog turns its confirm button into a
 * request signal and leaves closing to its owner. The history dialog lists releases and, once
 * accepted, hands back the one whose row is current.
 */
#include "ui/update/update_dialogs.h"

#include "ui/dialogs.h"
#include "ui/window_context.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {
constexpr int kHistoryWidth = 380;
}

AuthorisationDialog::AuthorisationDialog(UiContext& context, QWidget* parent)
    : MessageDialog(Kind::Warning, parent) {
    setObjectName(QStringLiteral("updateAuthorisation"));
    // The close button would do nothing, since reject() is overridden to ignore it.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setTexts(context.tr(QStringLiteral("messages.updateDialogTitle")),
             context.tr(QStringLiteral("messages.updateAuthorized")),
             context.tr(QStringLiteral("common.confirm")), {});
    cancelButton()->hide();
    // With accept() still connected, a click would close the dialog before the keyboard was found.
    disconnect(confirmButton(), &QPushButton::clicked, this, &QDialog::accept);
    connect(confirmButton(), &QPushButton::clicked, this, &AuthorisationDialog::confirmRequested);
}

// The releases are copied, so the caller's vector may change while the dialog is open.
HistoryDialog::HistoryDialog(UiContext& context,
                             const std::vector<webservice::FirmwareRelease>& releases,
                             QWidget* parent)
    : QDialog(parent), m_releases(releases) {
    setObjectName(QStringLiteral("updateHistory"));
    QVBoxLayout* layout = titledDialogLayout(
        *this, context.tr(QStringLiteral("messages.chooseVersion")), kHistoryWidth);
    m_list = new QListWidget(this);
    // Rows follow the order of m_releases, and chosen() uses the row as an index; sorting the list
    // widget would make it return the wrong release.
    for (const auto& release : m_releases)
        m_list->addItem(release.version + QStringLiteral(" - ") + release.time);
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(context.tr(QStringLiteral("common.cancel")), this);
    auto* confirm = new QPushButton(context.tr(QStringLiteral("common.confirm")), this);
    confirm->setObjectName(QStringLiteral("primaryButton"));
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}

std::optional<webservice::FirmwareRelease> HistoryDialog::chosen() const {
    const int row = m_list->currentRow();
    // An empty list has current row -1 and so gives no release.
    if (row < 0 || row >= int(m_releases.size()))
        return std::nullopt;
    return m_releases[std::size_t(row)];
}

} // namespace vantrel::ui

/*
 * Runs a chain of steps: a click opens the warning, accepting it starts restore(), and restore()
 * makes the backup before it calls reset(). When the backup fails, the chain stops at a question,
 * and going on calls reset() from there. m_running keeps the button off during the backup and the
 * reset, and refreshGates() combines it with the maintenance lock.
 */
#include "ui/config/restore_factory_button.h"

#include "features/config_transfer/backup_store.h"
#include "features/device/factory_reset.h"
#include "ui/config/maintenance_rules.h"
#include "ui/config_transfer/backup_failed_dialog.h"
#include "ui/config_transfer/share_config.h"
#include "ui/loading_indicator.h"
#include "ui/dialogs.h"
#include "ui/toast.h"
#include "ui/window_context.h"

#include <QPushButton>

namespace vantrel::ui {

RestoreFactoryButton::RestoreFactoryButton(UiContext& context, QWidget* parent)
    : QPushButton(parent), m_context(context) {
    setObjectName(QStringLiteral("primaryButton"));
    setMinimumHeight(40);
    connect(this, &QPushButton::clicked, this, &RestoreFactoryButton::ask);
    connect(&context.session.device(), &DeviceStore::changed, this,
            &RestoreFactoryButton::refreshGates);
    connect(&context.catalogue, &i18n::MessageCatalogue::localeChanged, this,
            &RestoreFactoryButton::retranslate);
    retranslate();
    refreshGates();
}

RestoreFactoryButton::~RestoreFactoryButton() {
    m_flows.cancel();
    // The dialog is a child of the window, not of this button, so it would outlive the button. The
    // QPointer is already null if the dialog was closed and deleted.
    if (m_dialog)
        m_dialog->deleteLater();
}

void RestoreFactoryButton::refreshGates() {
    // Both conditions are tested each time, so a device change during a backup cannot turn the
    // button back on.
    setEnabled(!m_running && !isMaintenanceLocked(m_context.session.device()));
}

void RestoreFactoryButton::setRunning(bool running) {
    m_running = running;
    // Done before the test for the loading indicator, so the button is locked even where there is
    // none.
    refreshGates();
    if (!m_context.loading)
        return;
    if (running)
        m_context.loading->start(m_context.tr(QStringLiteral("messages.backupRunning")));
    else
        m_context.loading->stop();
}

void RestoreFactoryButton::retranslate() {
    setText(m_context.tr(QStringLiteral("messages.updateRestoreFactory")));
}

void RestoreFactoryButton::ask() {
    // One warning at a time. Closing deletes the dialog, which clears the QPointer and lets the
    // next click open a new one.
    if (m_dialog)
        return;
    auto* dialog = new MessageDialog(MessageDialog::Kind::Warning, window());
    m_dialog = dialog;
    dialog->setObjectName(QStringLiteral("restoreFactoryConfirm"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTexts(m_context.tr(QStringLiteral("messages.updateDialogTitle")),
                     m_context.tr(QStringLiteral("messages.updateDialogBody")),
                     m_context.tr(QStringLiteral("common.confirm")), QString());
    // Only a confirm button; the window's close control dismisses it.
    dialog->cancelButton()->hide();
    // Closing the window rejects the dialog instead of accepting it, so nothing is reset then.
    connect(dialog, &QDialog::accepted, this, [this] { restore(); });
    // open() returns at once; the work goes on from the accepted signal, not from here.
    dialog->open();
}

QCoro::Task<void> RestoreFactoryButton::restore() {
    // The profiles are backed up first; when that fails the user decides whether to go on.
    setRunning(true);
    // Lives in the coroutine's frame, so it lasts through the co_await on the backup.
    config::BackupStore backups;
    // The reset wipes every profile, so every profile is backed up.
    auto showProfilesDone = [this](int done, int total) {
        if (!m_context.loading)
            return;
        m_context.loading->start(m_context.tr(QStringLiteral("messages.backupRunning")));
        // The named placeholders let a translation put the numbers in its own order: with 2 of 4
        // done, "{done}/{total}" becomes "2/4".
        m_context.loading->setDetail(m_context.tr(QStringLiteral("messages.backupProfilesDone"))
                                         .replace(QStringLiteral("{done}"), QString::number(done))
                                         .replace(QStringLiteral("{total}"),
                                                  QString::number(total)));
    };
    auto backingUp =
        config::backupEveryProfile(m_context.session, backups, QStringLiteral("factory-reset"),
                                   configPassphrase(m_context), showProfilesDone);
    const auto backup = co_await m_flows.attempt(std::move(backingUp));
    if (backup.cancelled())
        co_return;
    // Takes the veil down before either the question or the reset. reset() turns the button off
    // again itself.
    setRunning(false);
    if (!backup.ok()) {
        // This flow ends after asking. If the user goes on, the callback starts reset() as a new
        // one.
        askToGoOnWithoutBackup(m_context, window(), QStringLiteral("messages.resetBackupFailed"),
                               QString::fromStdString(failureTextOf(backup.error)),
                               [this] { reset(); });
        co_return;
    }
    co_await reset();
}

// Sets m_running directly instead of calling setRunning(), because that would raise the veil with
// the backup message.
QCoro::Task<void> RestoreFactoryButton::reset() {
    // The global store reports a failed reset and the session a failed read; the device page
    // shows the calibration prompt.
    m_running = true;
    refreshGates();
    co_await m_flows.attempt(restoreFactorySettings(m_context.session));
    m_running = false;
    // The button comes back after success and failure alike, unless the maintenance lock holds at
    // that moment.
    refreshGates();
}

} // namespace vantrel::ui

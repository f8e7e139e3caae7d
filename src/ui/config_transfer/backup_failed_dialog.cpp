/*
 * Opens a warning dialog without blocking the caller, and runs the caller's continuation if the
 * user accepts.
 */
#include "ui/config_transfer/backup_failed_dialog.h"

#include "ui/dialogs.h"
#include "ui/window_context.h"

namespace vantrel::ui {

void askToGoOnWithoutBackup(UiContext& context, QWidget* parent, const QString& bodyKey,
                            const QString& failure, std::function<void()> goOn) {
    auto* dialog = new MessageDialog(MessageDialog::Kind::Warning, parent);
    dialog->setObjectName(QStringLiteral("backupFailed"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTexts(context.tr(QStringLiteral("messages.backupFailedTitle")),
                     context.tr(bodyKey).replace(QStringLiteral("{failure}"), failure),
                     context.tr(QStringLiteral("messages.goOnWithoutBackup")),
                     context.tr(QStringLiteral("common.cancel")));
    // The dialog is the connection's context, so the stored callback goes when the dialog is
    // deleted on close. Whatever the callback captures must still be alive when the user accepts.
    QObject::connect(dialog, &QDialog::accepted, dialog, std::move(goOn));
    dialog->open();
}

} // namespace vantrel::ui

/*
 * Runs export, import and restore as coroutines started from button clicks, with their device work
 * awaited through m_flows so that the destructor can cancel it. Import is the common path: a
 * chosen file, a selected backup and the restore offered after a failure all end in importFile.
 * m_importing decides which buttons are enabled, while m_control carries progress out of the
 * running import and the cancel request into it. A file is checked before the import is marked as
 * running, and once the import ends the backup list and the device data are read again.
 */
#include "ui/config_transfer/share_config.h"

#include "features/device/profile_slots.h"

#include "features/config_transfer/config_cipher.h"
#include "features/config_transfer/config_transfer.h"
#include "features/webservice/web_service_settings.h"
#include "protocol/error.h"
#include "ui/dialogs.h"
#include "ui/toast.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::ui {

namespace {

const QString kJsonFilter = QStringLiteral("JSON (*.json)");
constexpr int kBackupListHeight = 180;
// The backup list's item data: the profile slot a backup belongs to, -1 for the current one.
constexpr int kProfileSlotRole = Qt::UserRole + 1;

// Has no default case, so a compiler that checks enum switches can point out a phase added later.
// A value outside the three gives an empty key.
QString phaseKey(config::ImportProgress::Phase phase) {
    switch (phase) {
    case config::ImportProgress::Phase::Keys:
        return QStringLiteral("messages.shareProgressKeys");
    case config::ImportProgress::Phase::Lighting:
        return QStringLiteral("messages.shareProgressLighting");
    case config::ImportProgress::Phase::Macros:
        return QStringLiteral("messages.shareProgressMacros");
    }
    return {};
}

} // namespace

ShareConfig::ShareConfig(UiContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("ShareConfig"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_import = new QPushButton(context.message("shareImport"), this);
    m_import->setObjectName(QStringLiteral("primaryButton"));
    m_export = new QPushButton(context.message("shareExport"), this);
    buttons->addWidget(m_import);
    buttons->addWidget(m_export);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Text, bar and cancel button share one parent, so setImporting shows or hides them together.
    // The row takes no space until an import starts.
    m_progressRow = new QWidget(this);
    auto* progress = new QHBoxLayout(m_progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    m_progressText = new QLabel(m_progressRow);
    m_progressText->setObjectName(QStringLiteral("pageHint"));
    m_progress = new QProgressBar(m_progressRow);
    m_progress->setObjectName(QStringLiteral("shareProgress"));
    m_progress->setTextVisible(false);
    m_cancel = new QPushButton(context.message("shareCancel"), m_progressRow);
    progress->addWidget(m_progressText);
    progress->addWidget(m_progress, 1);
    progress->addWidget(m_cancel);
    m_progressRow->hide();
    layout->addWidget(m_progressRow);

    auto* backupsTitle = new QLabel(context.message("shareBackups"), this);
    backupsTitle->setObjectName(QStringLiteral("shareBackupsTitle"));
    layout->addWidget(backupsTitle);
    m_noBackups = new QLabel(context.message("shareNoBackups"), this);
    m_noBackups->setObjectName(QStringLiteral("pageHint"));
    m_noBackups->setWordWrap(true);
    layout->addWidget(m_noBackups);
    m_backupList = new QListWidget(this);
    m_backupList->setMinimumHeight(kBackupListHeight);
    layout->addWidget(m_backupList);
    auto* restoreRow = new QHBoxLayout;
    m_restore = new QPushButton(context.message("shareBackupRestore"), this);
    restoreRow->addWidget(m_restore);
    restoreRow->addStretch();
    layout->addLayout(restoreRow);

    connect(m_import, &QPushButton::clicked, this, &ShareConfig::chooseImportFile);
    connect(m_export, &QPushButton::clicked, this, &ShareConfig::chooseExportFile);
    // Cancel only raises a flag in m_control, which the running import was given; nothing is torn
    // down here. The button is disabled so that one press is enough, and setImporting(true)
    // enables it again for the next import.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_control.cancelRequested = true;
        m_cancel->setEnabled(false);
    });
    // A closing window stops an import the way Cancel does.
    connect(&context.session, &DeviceSession::stopRequested, this,
            [this] { m_control.cancelRequested = true; });
    connect(m_restore, &QPushButton::clicked, this, &ShareConfig::restoreSelectedBackup);
    // Restore needs both a selected row and no running import. Row -1 means that nothing is
    // selected.
    connect(m_backupList, &QListWidget::currentRowChanged, this,
            [this](int row) { m_restore->setEnabled(row >= 0 && !m_importing); });
    // Comes last because it sets the visibility and enabled state of the list, the hint and the
    // restore button, which must all exist by now.
    refreshBackups();
}

// Cancels the waiting flows while the members still exist. Each coroutine here checks cancelled()
// after its await and returns before it touches the widget again.
ShareConfig::~ShareConfig() {
    m_flows.cancel();
}

void ShareConfig::useBackupStore(config::BackupStore store) {
    m_backups = std::move(store);
    refreshBackups();
}

QString ShareConfig::passphrase() const {
    return configPassphrase(m_context);
}

// A free function, so code without a ShareConfig can get the same passphrase. When the context has
// no preferences, the lookup answers nullopt, just as for a name without a value.
QString configPassphrase(const UiContext& context) {
    const config::SettingLookup preference =
        [&context](const QString& name) -> std::optional<QString> {
        if (!context.preferences)
            return std::nullopt;
        return context.preferences->store().readText(name);
    };
    return config::resolvePassphrase(webservice::processEnvironment(), preference);
}

// Rebuilds the list from the store, so the earlier selection is lost and the restore button is
// worked out again at the end. An empty store shows the hint in place of the list and the button.
void ShareConfig::refreshBackups() {
    const std::vector<config::BackupEntry> entries = m_backups.list();
    m_backupList->clear();
    for (const config::BackupEntry& entry : entries) {
        QString text = QStringLiteral("%1   %2").arg(
            entry.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), entry.reason);
        // A backup of one of every profile goes back into its own slot.
        if (entry.profileSlot)
            text += QStringLiteral("   ") + m_context.session.configNames().value(
                                                *entry.profileSlot,
                                                profileSlotName(*entry.profileSlot));
        auto* item = new QListWidgetItem(text, m_backupList);
        item->setData(Qt::UserRole, entry.path);
        // Slot 0 is a real profile, so -1 stands for "no slot". restoreBackup tests for >= 0 and
        // therefore switches profile for slot 0 but not for -1.
        item->setData(kProfileSlotRole, entry.profileSlot.value_or(-1));
        item->setToolTip(entry.path);
    }
    m_noBackups->setVisible(entries.empty());
    m_backupList->setVisible(!entries.empty());
    m_restore->setVisible(!entries.empty());
    m_restore->setEnabled(m_backupList->currentRow() >= 0 && !m_importing);
}

// Shows the row itself, so it also works when setImporting was not called first.
void ShareConfig::showProgress(const config::ImportProgress& progress) {
    m_progressRow->show();
    m_progressText->setText(QStringLiteral("%1  %2 / %3")
                                .arg(m_context.tr(phaseKey(progress.phase)))
                                .arg(progress.done)
                                .arg(progress.total));
    // A range of 0 to 0 would turn the bar into Qt's moving busy indicator. With a total of 0 the
    // range becomes 0 to 1 and the value 0, which draws an empty bar.
    m_progress->setRange(0, std::max(progress.total, 1));
    m_progress->setValue(progress.done);
}

// The one place that changes m_importing, so the flag and the buttons stay in step. Import, export
// and restore are off while an import runs, and cancel is on only then.
void ShareConfig::setImporting(bool on) {
    m_importing = on;
    m_import->setEnabled(!on);
    m_export->setEnabled(!on);
    m_cancel->setEnabled(on);
    m_progressRow->setVisible(on);
    m_restore->setEnabled(!on && m_backupList->currentRow() >= 0);
}

void ShareConfig::chooseExportFile() {
    const QString path = QFileDialog::getSaveFileName(
        this, m_context.message("shareExport"),
        QDir::home().filePath(QString::fromLatin1(config::kDefaultFileName)), kJsonFilter);
    // An empty path means the user closed the file dialog. The ending is compared without regard
    // to case: "board" becomes "board.json", while "board.JSON" stays as it is.
    if (!path.isEmpty())
        exportToFile(path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                         ? path
                         : path + QStringLiteral(".json"));
}

void ShareConfig::chooseImportFile() {
    const QString path = QFileDialog::getOpenFileName(this, m_context.message("shareImport"),
                                                      QDir::homePath(), kJsonFilter);
    if (!path.isEmpty())
        importFile(path, true);
}

void ShareConfig::restoreSelectedBackup() {
    const QListWidgetItem* item = m_backupList->currentItem();
    if (item)
        restoreBackup(item->data(Qt::UserRole).toString(), item->data(kProfileSlotRole).toInt());
}

// Takes the path by value, as the other coroutines here do: the caller's string is a temporary
// that is gone once the coroutine first suspends.
QCoro::Task<void> ShareConfig::restoreBackup(QString path, int profileSlot) {
    if (profileSlot >= 0) {
        auto switching = m_context.session.switchProfile(profileSlotName(profileSlot));
        // The switch has to succeed before anything is written. Going on after a failure would put
        // the backup into whichever profile is current.
        const auto switched = co_await m_flows.attempt(std::move(switching));
        if (switched.cancelled())
            co_return;
        if (!switched.ok()) {
            if (m_context.toasts)
                m_context.toasts->showFailure(switched.error);
            co_return;
        }
    }
    // Passes false, so no new backup is taken before a restore. If the restore fails, importFile
    // then has no backup to offer and the dialogs cannot chain.
    co_await importFile(path, false);
}

QCoro::Task<void> ShareConfig::exportToFile(QString path) {
    UiContext& context = m_context;
    m_export->setEnabled(false);
    const auto bytes =
        co_await m_flows.attempt(config::exportConfiguration(context.session, passphrase()));
    if (bytes.cancelled())
        co_return;
    // The import button stays usable during an export, so an import may have started meanwhile. In
    // that case export stays disabled until setImporting(false).
    m_export->setEnabled(!m_importing);
    // Export failures are not shown, as the vendor's program does; a save failure is.
    if (!bytes.ok())
        co_return;
    // chooseExportFile drops the returned task, so nobody awaits it. The error has to be caught
    // and shown here.
    try {
        config::saveFile(path, *bytes.value);
    } catch (const Error& error) {
        if (context.toasts)
            context.toasts->show(ToastKind::Error, QString::fromUtf8(error.what()));
        co_return;
    }
    if (context.toasts)
        context.toasts->show(ToastKind::Success, context.message("shareExportDone") + path);
}

// Checks the file, optionally takes a backup, writes the configuration and then reports. The
// buttons are locked from the check until the write has ended.
QCoro::Task<void> ShareConfig::importFile(QString path, bool takeBackupFirst) {
    UiContext& context = m_context;
    const QString failed = context.message("shareImportFail") + QLatin1Char(' ');
    QByteArray bytes;
    // Reading and checking come before the import mark, the progress row and the backup. An
    // unreadable or refused file therefore ends with a toast and leaves the page as it was.
    try {
        bytes = config::loadFile(path);
        config::checkImportFile(context.session, bytes, passphrase(),
                                config::encryptionOfFile(bytes));
    } catch (const Error& error) {
        if (context.toasts)
            context.toasts->show(ToastKind::Error, failed + QString::fromUtf8(error.what()));
        co_return;
    }
    // Held in a local so that the returned object lives until the coroutine ends, through the
    // backup, the write and the report.
    const auto importing = context.session.markImport();
    setImporting(true);
    // Clears a cancel request left from an earlier import, which would otherwise still be set when
    // this one starts. The reset also empties the progress callback, so the callback is set after
    // it.
    m_control = {};
    m_control.progress = [this](const config::ImportProgress& progress) { showProgress(progress); };
    // The toast belongs to the toast host and can be deleted during the awaits below. QPointer
    // then turns null, and the later test skips the dismissal.
    QPointer<Toast> loading =
        context.toasts ? context.toasts->lasting(ToastKind::Info, context.message("shareImporting"))
                       : nullptr;
    QString backup;
    // A failed backup does not stop the import. The path stays empty, and an import that fails
    // later then shows its toast without offering a restore.
    if (takeBackupFirst) {
        const auto taken = co_await m_flows.attempt(
            config::takeBackup(context.session, m_backups, QStringLiteral("import"), passphrase()));
        if (taken.cancelled())
            co_return;
        if (taken.ok())
            backup = *taken.value;
    }
    // A plain file (vantrelctl export --plain) is taken as well as an encrypted one.
    const config::Encryption form = config::encryptionOfFile(bytes);
    auto writing =
        config::importConfiguration(context.session, bytes, passphrase(), m_control, form);
    const auto outcome = co_await m_flows.attempt(std::move(writing));
    if (outcome.cancelled())
        co_return;
    if (loading)
        loading->dismiss();
    setImporting(false);
    // Brings the backup taken above into the list.
    refreshBackups();
    // Everything written is read back; the page does not wait for it.
    m_flows.attempt(context.session.loadDeviceData(LoadOptions{true}));
    // An import can fail in two ways: the flow ends with an error, or it returns a result whose
    // success is false. Both are reduced to one text, and an empty text means success.
    QString failure;
    if (!outcome.ok())
        failure = QString::fromStdString(failureTextOf(outcome.error));
    else if (!outcome.value->success)
        failure = outcome.value->error;
    if (!failure.isEmpty()) {
        if (context.toasts)
            context.toasts->show(ToastKind::Error, failed + failure);
        if (!backup.isEmpty())
            offerBackup(backup, failure);
        emit importFinished(false);
        co_return;
    }
    // Keys that could not be written do not make the import fail. They are listed one per line in
    // a warning that replaces the success toast, and importFinished still reports true.
    if (context.toasts && !outcome.value->keyFailures.isEmpty())
        context.toasts->show(ToastKind::Warning,
                             outcome.value->keyFailures.join(QLatin1Char('\n')));
    else if (context.toasts)
        context.toasts->show(ToastKind::Success,
                             context.message("shareImportDone")
                                 .replace(QStringLiteral("{keys}"),
                                          QString::number(outcome.value->keysDone)));
    emit importFinished(true);
}

// Returns as soon as the dialog is open. The path is captured by value because the caller's string
// is gone when the user answers, and the widget is the context, so no restore starts after it is
// destroyed.
void ShareConfig::offerBackup(const QString& backup, const QString& failure) {
    auto* dialog = new MessageDialog(MessageDialog::Kind::Warning, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTexts(m_context.message("updateDialogTitle"),
                     m_context.message("shareBackupOffer") + QStringLiteral("\n\n") + failure,
                     m_context.message("shareBackupRestore"),
                     m_context.tr(QStringLiteral("common.cancel")));
    connect(dialog, &QDialog::accepted, this, [this, backup] { importFile(backup, false); });
    dialog->open();
}

} // namespace vantrel::ui

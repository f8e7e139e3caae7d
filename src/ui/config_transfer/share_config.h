#pragma once

// The profile page's share controls: export and import of the whole profile to a .json file, the
// import's progress with a cancel, and the automatic backups with a restore.

#include "device/flow_owner.h"
#include "features/config_transfer/backup_store.h"
#include "features/config_transfer/config_import.h"
#include "ui/window_context.h"

#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vantrel::ui {

class ShareConfig : public QWidget {
    Q_OBJECT
public:
    ShareConfig(UiContext& context, QWidget* parent = nullptr);
    ~ShareConfig() override;

    // Where the backups are kept (tests point it elsewhere); the list is read again.
    void useBackupStore(config::BackupStore store);
    // Shows an import's progress as the import reports it (also while testing the look).
    void showProgress(const config::ImportProgress& progress);
    bool isImporting() const { return m_importing; }
    QListWidget* backupList() const { return m_backupList; }
    QPushButton* restoreButton() const { return m_restore; }

signals:
    // An import or restore ended (successful or not); the keyboard is being read again.
    void importFinished(bool success);

private:
    QCoro::Task<void> exportToFile(QString path);
    QCoro::Task<void> importFile(QString path, bool takeBackupFirst);
    // A backup of one of every profile (`profileSlot` >= 0) is written into that profile.
    QCoro::Task<void> restoreBackup(QString path, int profileSlot);
    void chooseExportFile();
    void chooseImportFile();
    void restoreSelectedBackup();
    void offerBackup(const QString& backup, const QString& failure);
    void setImporting(bool on);
    void refreshBackups();
    QString passphrase() const;

    UiContext& m_context;
    config::BackupStore m_backups;
    config::ImportControl m_control;
    bool m_importing = false;
    QPushButton* m_import;
    QPushButton* m_export;
    QWidget* m_progressRow;
    QLabel* m_progressText;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QListWidget* m_backupList;
    QLabel* m_noBackups;
    QPushButton* m_restore;
    FlowOwner m_flows;
};

// The passphrase configuration files are encrypted with: environment, then preferences, then
// the built-in default.
QString configPassphrase(const UiContext& context);

} // namespace vantrel::ui

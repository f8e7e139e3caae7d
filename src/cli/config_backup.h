#pragma once

// The keyboard loaded the way the window loads it (every store filled), for the commands that
// export or overwrite the whole profile, and the automatic backup they take first.

#include "cli/command_registry.h"
#include "features/device/device_session.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace vantrel::cli {

// The configuration passphrase: VANTREL_CONFIG_PASSPHRASE, else the built-in default.
QString configPassphrase();

class LoadedKeyboard {
public:
    explicit LoadedKeyboard(CliContext& ctx);
    ~LoadedKeyboard();

    // Connects the keyboard the options pick and runs the device data load. Throws when the
    // keyboard cannot be opened or a read fails.
    QCoro::Task<void> load();
    DeviceSession& session() { return *m_session; }
    // Exports the current profile into the backup folder; yields the file's path. A failure is
    // raised: the caller's change must not go ahead without its backup.
    QCoro::Task<QString> backup(QString reason);

private:
    CliContext& m_ctx;
    std::unique_ptr<DeviceSession> m_session;
};

// Before a command overwrites the profile (factory reset, key map restore, firmware flash): loads
// the keyboard and takes a backup, printing where it went. --no-backup (or VANTREL_NO_BACKUP=1)
// skips it; a backup that fails stops the command and names --no-backup as the way on.
QCoro::Task<void> backupBeforeChange(CliContext& ctx, QString reason);

} // namespace vantrel::cli

#pragma once

// Export and import of the whole current profile, as the profile page and `vantrelctl` use them.

#include "features/config_transfer/config_file.h"
#include "features/config_transfer/config_import.h"
#include "features/device/device_session.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace vantrel::config {

// The file's bytes for the session's current profile (see collectConfiguration).
QCoro::Task<QByteArray> exportConfiguration(DeviceSession& session, QString passphrase,
                                            Encryption encryption = Encryption::Encrypted);

// Reads, checks and plans the file against the connected keyboard without writing anything.
// Throws vantrel::Error (BadFile) with the failure text of the import ("解析文件失败: …",
// "导入的键盘型号与当前键盘型号不一致").
ImportPlan checkImportFile(const DeviceSession& session, const QByteArray& bytes,
                           const QString& passphrase,
                           Encryption encryption = Encryption::Encrypted);

// checkImportFile, then the writes (writeImport). Nothing is written when the check fails. The
// caller re-reads the keyboard afterwards (the device data load with `noConfig`).
QCoro::Task<ImportOutcome> importConfiguration(DeviceSession& session, QByteArray bytes,
                                               QString passphrase, ImportControl& control,
                                               Encryption encryption = Encryption::Encrypted,
                                               KeyOrder order = KeyOrder::BySystem);

} // namespace vantrel::config

/*
 * Chains the export, file and import steps for one session: collect and encode, decode and plan,
 * or plan and write.
 */
#include "features/config_transfer/config_transfer.h"

#include "features/config_transfer/config_export.h"

namespace vantrel::config {

// The passphrase is taken by value so that the coroutine still owns it after the device reads
// suspend.
QCoro::Task<QByteArray> exportConfiguration(DeviceSession& session, QString passphrase,
                                            Encryption encryption) {
    const ConfigDocument document = co_await collectConfiguration(session);
    co_return configFileBytes(document, passphrase, encryption);
}

ImportPlan checkImportFile(const DeviceSession& session, const QByteArray& bytes,
                           const QString& passphrase, Encryption encryption) {
    return planImport(documentFromFile(bytes, passphrase, encryption), importTargetOf(session));
}

QCoro::Task<ImportOutcome> importConfiguration(DeviceSession& session, QByteArray bytes,
                                               QString passphrase, ImportControl& control,
                                               Encryption encryption, KeyOrder order) {
    // Decoding and planning finish before the first write, so a refused file throws with the
    // keyboard untouched. The plan stays in this frame because writeImport only refers to it.
    const ImportPlan plan = checkImportFile(session, bytes, passphrase, encryption);
    co_return co_await writeImport(session.device().sdk(), plan, control, order);
}

} // namespace vantrel::config

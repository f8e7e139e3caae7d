#include "cli/config_backup.h"

#include "cli/cli_session.h"
#include "features/config_transfer/backup_store.h"
#include "features/config_transfer/config_cipher.h"
#include "features/webservice/web_service_settings.h"
#include "protocol/error.h"

#include <QProcessEnvironment>

namespace vantrel::cli {

QString configPassphrase() {
    return config::resolvePassphrase(webservice::processEnvironment(), {});
}

LoadedKeyboard::LoadedKeyboard(CliContext& ctx) : m_ctx(ctx) {}

LoadedKeyboard::~LoadedKeyboard() {
    if (m_session)
        m_session->cancelFlows();
}

QCoro::Task<void> LoadedKeyboard::load() {
    const DeviceRecord record = co_await m_ctx.session.connect();
    m_session = std::make_unique<DeviceSession>(m_ctx.session.sdk(), m_ctx.session.clock());
    // The session's store learns the opened keyboard's ids (what a file's model is checked by).
    m_session->device().setCurrentDevice({record.vendorId, record.productId});
    co_await m_session->device().readProtocolVersion();
    QString failure = QStringLiteral("reading the keyboard failed");
    ErrorKind failureKind = ErrorKind::Failed;
    // The load's own kind is kept: a keyboard that left is reported as gone, not as a failure.
    QObject::connect(m_session.get(), &DeviceSession::loadFailed,
                     [&failure, &failureKind](const QString& text, ErrorKind kind) {
                         failure = text;
                         failureKind = kind;
                     });
    const auto loaded = co_await m_session->loadDeviceData();
    if (!loaded)
        throw Error(failureKind, failure.toStdString());
}

QCoro::Task<QString> LoadedKeyboard::backup(QString reason) {
    config::BackupStore store;
    const QString path = co_await config::takeBackup(*m_session, store, reason, configPassphrase());
    m_ctx.err << "vantrelctl: backed the profile up to " << path << Qt::endl;
    co_return path;
}

QCoro::Task<void> backupBeforeChange(CliContext& ctx, QString reason) {
    if (ctx.options.noBackup || qEnvironmentVariable("VANTREL_NO_BACKUP") == QLatin1String("1"))
        co_return;
    std::exception_ptr failure;
    try {
        LoadedKeyboard keyboard(ctx);
        co_await keyboard.load();
        if (keyboard.session().device().isBootLoader()) {
            ctx.err << "vantrelctl: no backup: the keyboard runs its boot loader" << Qt::endl;
            co_return;
        }
        co_await keyboard.backup(reason);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // A command line that names no single keyboard, or a keyboard that is not there, is not a
    // failed backup: going on without one would not help.
    const ErrorKind kind = errorKindOf(failure);
    if (isCancelled(failure) || kind == ErrorKind::BadInput || kind == ErrorKind::KeyboardGone)
        std::rethrow_exception(failure);
    throw Error(kind,
                "the backup before the change could not be taken (" + failureTextOf(failure) +
                    "); nothing was changed. Run the command again with --no-backup to go on "
                    "without one");
}

} // namespace vantrel::cli

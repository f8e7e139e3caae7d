/*
 * Keeps exported configurations as files whose names carry all their metadata: time, reason and,
 * optionally, profile slot. store() writes a file and then prunes through list(), which parses the
 * names back. takeBackup() feeds it the current profile, and backupEveryProfile() repeats that for
 * each profile, switching the keyboard in between.
 */
#include "features/config_transfer/backup_store.h"

#include "features/config_transfer/config_export.h"
#include "features/config_transfer/config_file.h"
#include "protocol/error.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace vantrel::config {

namespace {

// Fixed width with the largest unit first, so sorting names as text also sorts them by time.
// list() parses with the same format that store() writes.
constexpr auto kStampFormat = "yyyyMMdd-HHmmss-zzz";
// "backup-20260102-030405-678-import.json"
const QRegularExpression& namePattern() {
    // A reason may hold only lowercase letters and hyphens. A file named otherwise is skipped by
    // list(), so store() neither counts nor removes it.
    static const QRegularExpression pattern(
        QStringLiteral("^backup-(\\d{8}-\\d{6}-\\d{3})-([a-z-]+?)(?:-profile(\\d))?\\.json$"));
    return pattern;
}

} // namespace

BackupStore::BackupStore()
    : BackupStore(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/vantrel/backups")) {}

BackupStore::BackupStore(QString folder) : m_folder(std::move(folder)) {}

std::vector<BackupEntry> BackupStore::list() const {
    std::vector<BackupEntry> entries;
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList({QStringLiteral("backup-*.json")}, QDir::Files)) {
        const auto match = namePattern().match(name);
        if (!match.hasMatch())
            continue;
        // Names count profiles from 1, slots from 0: "-profile2" gives slot 1, and a name without
        // that suffix gives none.
        std::optional<int> slot;
        if (!match.captured(3).isEmpty())
            slot = match.captured(3).toInt() - 1;
        entries.push_back(
            {dir.filePath(name), name,
             QDateTime::fromString(match.captured(1), QString::fromLatin1(kStampFormat)),
             match.captured(2), slot});
    }
    std::sort(entries.begin(), entries.end(),
              [](const BackupEntry& a, const BackupEntry& b) { return a.fileName > b.fileName; });
    return entries;
}

QString BackupStore::store(const QByteArray& bytes, const QString& reason, const QDateTime& when) {
    if (!QDir().mkpath(m_folder))
        throw Error(ErrorKind::BadFile,
                    ("the backup folder " + m_folder + " cannot be made").toStdString());
    QString base = QStringLiteral("backup-%1-%2")
                       .arg(when.toString(QString::fromLatin1(kStampFormat)), reason);
    QString path = QDir(m_folder).filePath(base + QStringLiteral(".json"));
    saveFile(path, bytes);
    const std::vector<BackupEntry> entries = list();
    // The list is newest first and already holds the new file. With 22 entries, indexes 20 and 21
    // are removed, whatever their reason or profile.
    for (std::size_t i = kKept; i < entries.size(); ++i)
        QFile::remove(entries[i].path);
    return path;
}

// The export is complete before the store is touched, so a failed read leaves no file behind. Both
// references must outlive the task.
QCoro::Task<QString> takeBackup(DeviceSession& session, BackupStore& store, QString reason,
                                QString passphrase) {
    const ConfigDocument document = co_await collectConfiguration(session);
    co_return store.store(configFileBytes(document, passphrase), reason,
                          QDateTime::currentDateTime());
}

QCoro::Task<QStringList> backupEveryProfile(DeviceSession& session, BackupStore& store,
                                            QString reason, QString passphrase,
                                            std::function<void(int, int)> progress) {
    // Copied before the first switch, so that the loop and the way back do not depend on state
    // that changes meanwhile.
    const QStringList profiles = session.global().state().configList;
    const QString original = session.global().state().currentConfig;
    // Without a known current profile there would be no way back, so nothing is switched and only
    // the current one is saved.
    if (profiles.size() <= 1 || original.isEmpty()) {
        const QString path = co_await takeBackup(session, store, reason, passphrase);
        co_return QStringList{path};
    }
    QStringList paths;
    std::exception_ptr failure;
    try {
        for (int i = 0; i < profiles.size(); ++i) {
            co_await session.switchProfile(profiles[i]);
            // For i = 1 and reason "import" this gives "import-profile2", which list() reads back
            // as reason "import" and slot 1.
            const QString name = reason + QStringLiteral("-profile%1").arg(i + 1);
            paths << co_await takeBackup(session, store, name, passphrase);
            if (progress)
                progress(i + 1, int(profiles.size()));
        }
    } catch (...) {
        // A handler cannot contain co_await, so the exception is kept here and rethrown after the
        // switch back. If that switch throws as well, its own exception is the one the caller
        // gets.
        failure = std::current_exception();
    }
    if (failure && isCancelled(failure))
        std::rethrow_exception(failure);
    // Back to the profile the keyboard was on, whatever happened above.
    co_await session.switchProfile(original);
    if (failure)
        std::rethrow_exception(failure);
    co_return paths;
}

} // namespace vantrel::config

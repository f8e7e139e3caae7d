// export, import, backup: the whole current profile to and from a configuration file, and the
// automatic backups taken before the commands that overwrite it.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/config_backup.h"
#include "cli/progress_bar.h"
#include "features/config_transfer/backup_store.h"
#include "features/config_transfer/config_cipher.h"
#include "features/config_transfer/config_transfer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

// Removes `flag` from the arguments; whether it was there.
bool takeFlag(QStringList& args, const char* flag) {
    // Repeats of the flag all go at once. Call this before building CommandArgs, whose options
    // each take a value, while a flag has none.
    return args.removeAll(QLatin1String(flag)) > 0;
}

config::Encryption encryptionOf(QStringList& args) {
    return takeFlag(args, "--plain") ? config::Encryption::Plain : config::Encryption::Encrypted;
}

QString progressText(const config::ImportProgress& progress) {
    switch (progress.phase) {
    case config::ImportProgress::Phase::Keys:
        return QStringLiteral("keys");
    case config::ImportProgress::Phase::Lighting:
        return QStringLiteral("lighting");
    case config::ImportProgress::Phase::Macros:
        return QStringLiteral("macros");
    }
    return {};
}

// The argument count is checked before load() connects the keyboard, so a wrong command line ends
// without touching it. The loaded profile is then turned into bytes and saved, and the result is
// reported only after saveFile returns.
QCoro::Task<int> exportCommand(CliContext& ctx) {
    const config::Encryption encryption = encryptionOf(ctx.args);
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    const QString path = args.at(0);
    LoadedKeyboard keyboard(ctx);
    co_await keyboard.load();
    const QByteArray bytes =
        co_await config::exportConfiguration(keyboard.session(), configPassphrase(), encryption);
    config::saveFile(path, bytes);
    ctx.out.result(QJsonObject{{"file", path}, {"bytes", bytes.size()}},
                   QStringLiteral("Exported the current profile to %1.").arg(path));
    co_return kExitOk;
}

// Writes the plan, a progress bar on the error stream; offers the backup back on failure.
QCoro::Task<int> writePlan(CliContext& ctx, LoadedKeyboard& keyboard, const QByteArray& bytes,
                           config::Encryption encryption, const QString& backup) {
    // The bar and the control live in this coroutine's frame, so the callback's references stay
    // valid while the import is awaited.
    ProgressBar bar(ctx.err, ctx.out.json());
    config::ImportControl control;
    control.progress = [&](const config::ImportProgress& progress) {
        // Whole percent, rounded down: 3 of 8 gives 37. A total of 0 shows as 100, which also
        // avoids dividing by zero.
        bar.update(progressText(progress),
                   progress.total > 0 ? progress.done * 100 / progress.total : 100);
    };
    const config::ImportOutcome outcome = co_await config::importConfiguration(
        keyboard.session(), bytes, configPassphrase(), control, encryption);
    // The bar and the messages share ctx.err, so the bar is ended before any line is printed.
    bar.finish();
    for (const QString& failure : outcome.keyFailures)
        ctx.err << "vantrelctl: " << failure << Qt::endl;
    if (!outcome.success) {
        ctx.err << "vantrelctl: Import failed " << outcome.error << Qt::endl;
        // Empty for a restore, which takes no backup, so there is then no file to offer.
        if (!backup.isEmpty())
            ctx.err << "vantrelctl: the profile as it was is in " << backup
                    << "; `vantrelctl backup restore " << backup << "` puts it back" << Qt::endl;
        co_return kExitDeviceFailure;
    }
    ctx.out.result(QJsonObject{{"success", true},
                               {"keyFailures", QJsonArray::fromStringList(outcome.keyFailures)},
                               {"backup", backup}},
                   QStringLiteral("Imported the configuration (%1 key writes failed).")
                       .arg(outcome.keyFailures.size()));
    // An import can succeed with some keys unwritten: with two such failures the JSON says success
    // true, yet the exit code is kExitDeviceFailure so that a script notices.
    co_return outcome.keyFailures.isEmpty() ? kExitOk : kExitDeviceFailure;
}

// Shared path of import and restore: read the file, load the keyboard, check the file against it,
// stop there on a dry run, otherwise back up if asked and write. Keep this order: a throw from the
// check or the backup leaves writePlan uncalled, so the profile is not overwritten.
QCoro::Task<int> importFrom(CliContext& ctx, QString path, config::Encryption encryption,
                            bool dryRun, bool takeBackupFirst) {
    // Read first, so that an error raised for the file comes before any keyboard is opened.
    const QByteArray bytes = config::loadFile(path);
    LoadedKeyboard keyboard(ctx);
    co_await keyboard.load();
    // The plan itself only feeds the dry-run text; writePlan is handed the file's bytes again.
    const config::ImportPlan plan =
        config::checkImportFile(keyboard.session(), bytes, configPassphrase(), encryption);
    if (dryRun) {
        const QStringList lines = config::describePlan(plan);
        ctx.out.result(QJsonObject{{"dryRun", true}, {"writes", QJsonArray::fromStringList(lines)}},
                       QStringLiteral("The file checks out; an import would write:\n  ") +
                           lines.join(QStringLiteral("\n  ")));
        co_return kExitOk;
    }
    QString backup;
    if (takeBackupFirst)
        backup = co_await keyboard.backup(QStringLiteral("import"));
    co_return co_await writePlan(ctx, keyboard, bytes, encryption, backup);
}

QCoro::Task<int> importCommand(CliContext& ctx) {
    const config::Encryption encryption = encryptionOf(ctx.args);
    const bool dryRun = takeFlag(ctx.args, "--dry-run");
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    co_return co_await importFrom(ctx, args.at(0), encryption, dryRun, true);
}

// Works on the backup folder alone and connects no keyboard.
QCoro::Task<int> backupList(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(0, 0);
    const config::BackupStore store;
    QJsonArray list;
    for (const config::BackupEntry& entry : store.list())
        list.append(QJsonObject{{"file", entry.path},
                                {"taken", entry.taken.toString(Qt::ISODate)},
                                {"reason", entry.reason}});
    // With JSON an empty folder gives an empty array; the "No backups" line belongs to the text
    // form.
    if (ctx.out.json()) {
        ctx.out.json(list);
        co_return kExitOk;
    }
    if (list.isEmpty())
        ctx.out.line(QStringLiteral("No backups in %1.").arg(store.folder()));
    // The reason is padded to 14 characters so that the paths line up: "import" gets 8 spaces, and
    // a longer reason is not cut.
    for (const config::BackupEntry& entry : store.list())
        ctx.out.line(QStringLiteral("%1  %2  %3")
                         .arg(entry.taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              entry.reason.leftJustified(14), entry.path));
    co_return kExitOk;
}

QCoro::Task<int> backupRestore(CliContext& ctx) {
    const CommandArgs args(ctx.args, {});
    args.requireCount(1, 1);
    // A restore is an import of the backup; it takes no backup of its own.
    co_return co_await importFrom(ctx, args.at(0), config::Encryption::Encrypted, false, false);
}

} // namespace

// needsKeyboard is false throughout: export, import and restore connect through
// LoadedKeyboard::load() themselves, and the list needs no keyboard. The trailing true on import
// and backup restore marks them destructive, so with several keyboards found one must be named
// with --device.
void registerConfigCommands(CommandRegistry& registry) {
    registry.add({QStringLiteral("export"), QStringLiteral("FILE [--plain]"),
                  QStringLiteral("Save the current profile (key maps of both systems, travel, "
                                 "advanced keys, macros, lighting) to an encrypted file; --plain "
                                 "writes the document as readable JSON."),
                  false, exportCommand});
    registry.add({QStringLiteral("import"), QStringLiteral("FILE [--plain] [--dry-run]"),
                  QStringLiteral("Check a configuration file completely, back the current profile "
                                 "up, then write the file; --dry-run only checks and says what "
                                 "would be written."),
                  false, importCommand, true});
    registry.add({QStringLiteral("backup list"),
                  {},
                  QStringLiteral("List the automatic backups, newest first."),
                  false,
                  backupList});
    registry.add({QStringLiteral("backup restore"), QStringLiteral("FILE"),
                  QStringLiteral("Write a backup back to the keyboard (as an import)."), false,
                  backupRestore, true});
}

} // namespace vantrel::cli

// flash: replaces the keyboard's application firmware with a .bin image through its boot loader.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/config_backup.h"
#include "cli/command_registry.h"
#include "cli/progress_bar.h"
#include "device/flow_owner.h"
#include "device/printable_text.h"
#include "features/firmware/firmware_checks.h"
#include "features/firmware/flash_stop.h"
#include "protocol/error.h"
#include "protocol/upgrade_protocol.h"
#include "protocol/upgrade_records.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <string>

namespace vantrel::cli {

namespace {

// Longest wait the delay options take: a minute is plenty for any keyboard to re-enumerate.
constexpr int kMaxDelayOptionMs = 60000;

// How the user starts the flash again.
QString againText(const QString& path) {
    return QStringLiteral("run `vantrelctl flash %1` again").arg(path);
}

// What each step of the upgrade is called on the progress line.
QString stepText(const std::string& status) {
    namespace s = upgradeStatus;
    if (status == s::kBeforeToBoot || status == s::kAfterToBoot)
        return QStringLiteral("switching to the boot loader");
    if (status == s::kBeforeToBootDelay || status == s::kAfterToBootDelay)
        return QStringLiteral("waiting for the boot loader");
    if (status == s::kIsWriting)
        return QStringLiteral("writing firmware");
    if (status == s::kAfterWrite)
        return QStringLiteral("image accepted");
    if (status == s::kBeforeToApp || status == s::kAfterToApp)
        return QStringLiteral("restarting the keyboard");
    if (status == s::kBeforeToAppDelay || status == s::kAfterToAppDelay)
        return QStringLiteral("waiting for the keyboard");
    return QString::fromStdString(status);
}

// The failure of an update that stopped early, with where it left the keyboard and what brings
// it back.
std::exception_ptr withRecovery(const std::exception_ptr& failure,
                                const firmware::FlashTracker& tracker, const QString& path) {
    std::string text = failureTextOf(failure);
    if (text.empty())
        text = "the update failed";
    const bool rejected = text == upgradeFailure::kValiFailed;
    const std::string advice = firmware::stopText(tracker.stop(rejected), tracker.written(),
                                                  tracker.total(), againText(path))
                                   .toStdString();
    return std::make_exception_ptr(Error(errorKindOf(failure), text + ". " + advice));
}

// The image file's bytes, read straight into the image. A file larger than the boot loader
// takes is refused from its size, before it is read and before the keyboard is touched.
Bytes readImage(const QString& path) {
    if (!firmware::isFirmwareFileName(path))
        throw UsageError(firmware::refusalText(firmware::Refusal::NotBin).toStdString() + ": " +
                         path.toStdString());
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw BadFileError("cannot read " + path.toStdString());
    const auto refuse = [&path](firmware::Refusal refusal) {
        return BadFileError(path.toStdString() + ": " +
                            firmware::refusalText(refusal).toStdString());
    };
    if (const auto refusal = firmware::checkImageSize(std::uint64_t(file.size())))
        throw refuse(*refusal);
    // Read no more than the check allows, even if the file grew meanwhile.
    const QByteArray bytes = file.read(qint64(firmware::kMaxFirmwareBytes) + 1);
    if (const auto refusal = firmware::checkImageSize(std::uint64_t(bytes.size())))
        throw refuse(*refusal);
    return Bytes(bytes.begin(), bytes.end());
}

QCoro::Task<int> flashCommand(CliContext& ctx) {
    const CommandArgs args(ctx.args, {"--boot-delay", "--return-delay"});
    args.requireCount(1, 1);
    UpgradeDelays delays;
    if (auto value = args.value("--boot-delay"))
        delays.toBootDelay =
            parseMilliseconds(*value, QStringLiteral("--boot-delay"), kMaxDelayOptionMs);
    if (auto value = args.value("--return-delay"))
        delays.toAppDelay =
            parseMilliseconds(*value, QStringLiteral("--return-delay"), kMaxDelayOptionMs);
    const QString path = args.at(0);
    Bytes image = readImage(path);
    const std::size_t imageBytes = image.size();

    const DeviceRecord keyboard = co_await ctx.session.connect();
    // The boot loader cannot be reached through the receiver: refused before anything is sent.
    if (firmware::isOnReceiver(keyboard.usagePage, std::nullopt))
        throw UsageError(firmware::refusalText(firmware::Refusal::OnReceiver).toStdString());
    co_await backupBeforeChange(ctx, QStringLiteral("flash"));
    DeviceSdk& sdk = ctx.session.sdk();
    QJsonArray statuses;
    std::string lastStatus;
    firmware::FlashTracker tracker;
    ProgressBar bar(ctx.err, ctx.out.json());
    std::optional<bool> result;
    std::exception_ptr failure;
    try {
        auto onProgress = [&](const UpgradeProgress& progress, const std::string& status) {
            if (status != lastStatus)
                statuses.append(QString::fromStdString(status));
            lastStatus = status;
            tracker.onStatus(progress, status);
            bar.update(stepText(status), progress.percentage);
        };
        result = co_await sdk.systemController().upgrade(std::move(image), std::move(onProgress),
                                                         delays);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !isCancelled(failure))
        std::rethrow_exception(withRecovery(failure, tracker, path));
    if (failure)
        std::rethrow_exception(failure);
    bar.finish();

    if (!result) {
        const QString status = QString::fromStdString(lastStatus);
        throw NoDeviceError(
            QStringLiteral("The keyboard was not found after a mode switch (%1). %2")
                .arg(status, firmware::stopText(tracker.stop(), tracker.written(), tracker.total(),
                                                againText(path)))
                .toStdString());
    }

    // The keyboard is back as the application: say which firmware it runs now.
    const DeviceIdentity identity = co_await sdk.deviceController().getDevicesInfo();
    ctx.out.result(QJsonObject{{"file", path},
                               {"bytes", qint64(imageBytes)},
                               {"statuses", statuses},
                               {"appVersion", QString::fromStdString(identity.appVersion)}},
                   QStringLiteral("Update successful: %1 bytes written, firmware %2.")
                       .arg(imageBytes)
                       .arg(printable(identity.appVersion)));
    co_return kExitOk;
}

} // namespace

void registerUpgradeCommands(CommandRegistry& registry) {
    registry.add({QStringLiteral("flash"),
                  QStringLiteral("FILE.bin [--boot-delay MS] [--return-delay MS]"),
                  QStringLiteral("Replace the keyboard's firmware with FILE.bin through its boot "
                                 "loader (waits 6000 ms for the boot loader and 3000 ms for the "
                                 "keyboard's return unless told otherwise). With a directory of "
                                 "virtual keyboards use --device-dir: the keyboard comes back "
                                 "under a new socket."),
                  false, flashCommand, true});
}

} // namespace vantrel::cli

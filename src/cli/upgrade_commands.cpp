// flash: replaces the keyboard's application firmware with a .bin image through its boot loader.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_session.h"
#include "cli/config_backup.h"
#include "cli/command_registry.h"
#include "cli/printable_text.h"
#include "cli/progress_bar.h"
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

// The failure of an update that stopped with the keyboard in its boot loader, with what brings
// it back.
std::exception_ptr withBootLoaderHint(const std::exception_ptr& failure, const QString& path) {
    const std::string hint =
        ". The keyboard is in its boot loader now; running `vantrelctl flash " +
        path.toStdString() + "` again recovers it.";
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        return std::make_exception_ptr(Error(e.kind(), e.text() + hint));
    } catch (const std::exception& e) {
        return std::make_exception_ptr(Error(std::string(e.what()) + hint));
    } catch (...) {
        return std::make_exception_ptr(Error("the update failed" + hint));
    }
}

// The image file's bytes, read straight into the image. A file larger than the boot loader
// takes is refused from its size, before it is read and before the keyboard is touched.
Bytes readImage(const QString& path) {
    if (!path.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive))
        throw UsageError("Please select a valid firmware file (.bin): " + path.toStdString());
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw BadFileError("cannot read " + path.toStdString());
    try {
        upgradeProtocol::checkImageSize(static_cast<std::uint64_t>(file.size()));
    } catch (const Error& e) {
        throw BadFileError(path.toStdString() + ": " + e.text());
    }
    Bytes image(static_cast<std::size_t>(file.size()));
    if (file.read(reinterpret_cast<char*>(image.data()), file.size()) != file.size())
        throw BadFileError("cannot read " + path.toStdString() + ": " +
                           file.errorString().toStdString());
    return image;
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

    co_await backupBeforeChange(ctx, QStringLiteral("flash"));
    co_await ctx.session.connect();
    DeviceSdk& sdk = ctx.session.sdk();
    QJsonArray statuses;
    std::string lastStatus;
    // From the switch to the boot loader until the switch back, a failure leaves the keyboard in
    // its boot loader, and only a new flash brings it back.
    bool inBootLoader = false;
    ProgressBar bar(ctx.err, ctx.out.json());
    std::optional<bool> result;
    std::exception_ptr failure;
    try {
        result = co_await sdk.systemController().upgrade(
            std::move(image),
            [&](const UpgradeProgress& progress, const std::string& status) {
                if (status != lastStatus)
                    statuses.append(QString::fromStdString(status));
                lastStatus = status;
                if (status == upgradeStatus::kBeforeToBoot)
                    inBootLoader = true;
                else if (status == upgradeStatus::kAfterToApp)
                    inBootLoader = false;
                bar.update(stepText(status), progress.percentage);
            },
            delays);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && inBootLoader)
        failure = withBootLoaderHint(failure, path);
    if (failure)
        std::rethrow_exception(failure);
    bar.finish();

    if (!result) {
        const bool inBootLoader = lastStatus == upgradeStatus::kNoDevice;
        throw NoDeviceError(inBootLoader
                                ? "The keyboard did not come back in boot mode (noDevice). "
                                  "Plug it in again and run flash once more."
                                : "The keyboard did not come back after the update "
                                  "(APPNoDevice). Plug it in again.");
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

/*
 * Runs the firmware upgrade as one long coroutine: switch to the boot loader, write the image in
 * chunks, have it validated, then return to the application. The small methods each perform one
 * exchange and `upgrade` chains them, with fixed waits while the keyboard reconnects. Two flags on
 * the shared device monitor mark the phases, so their order relative to the device searches
 * matters.
 */
#include "device/controllers/system_controller.h"

#include "device/delay.h"
#include "device/device_base.h"
#include "protocol/device_protocol.h"
#include "protocol/error.h"
#include "protocol/upgrade_protocol.h"

namespace vantrel {

namespace up = upgradeProtocol;

namespace {

// Once the image is accepted the progress reports `current` 100 rather than a byte count; the
// upgrade page reads it that way.
constexpr std::size_t kWrittenCurrent = 100;
// Given explicitly because it cannot be derived from the `current` value above: 100 out of a
// 50000-byte image would come to 0.2 percent.
constexpr int kWrittenPercentage = 100;

// Clears the monitor's upgrade flag however the procedure ends.
class UpgradingGuard {
public:
    explicit UpgradingGuard(DeviceMonitor& monitor) : m_monitor(monitor) {
        m_monitor.setUpgrading(true);
    }
    ~UpgradingGuard() { m_monitor.setUpgrading(false); }
    // Copying is ruled out because the destructor of a copy would clear the flag while the upgrade
    // is still running.
    UpgradingGuard(const UpgradingGuard&) = delete;
    UpgradingGuard& operator=(const UpgradingGuard&) = delete;

private:
    DeviceMonitor& m_monitor;
};

} // namespace

QCoro::Task<void> SystemController::appToBoot() {
    co_await m_base.sendData(up::appToBoot());
}

QCoro::Task<void> SystemController::bootToApp() {
    co_await m_base.sendData(up::bootToApp());
}

QCoro::Task<void> SystemController::getFlash(FlashChunk chunk) {
    co_await m_base.sendData(up::getFlash(chunk));
}

QCoro::Task<bool> SystemController::getValiDate() {
    const Bytes answer = co_await m_base.sendData(up::getValiDate());
    co_return up::getValiDateData(answer);
}

// Also clears the after-boot flag, which `UpgradingGuard` does not touch and `upgrade` resets only
// once the image has been accepted.
void SystemController::resetUpgradeStatus() {
    m_base.monitor().setUpgrading(false);
    m_base.monitor().setUpgradingAfterBoot(false);
}

QCoro::Task<std::optional<bool>>
SystemController::upgrade(Bytes image, UpgradeProgressCallback progress, UpgradeDelays delays) {
    // Refused before anything is sent, so the keyboard stays in its application.
    up::checkImageSize(image.size());
    DeviceMonitor& monitor = m_base.monitor();
    // From here on, every return and exception clears the upgrading flag through the guard's
    // destructor.
    const UpgradingGuard upgrading(monitor);
    const auto report = [&progress](const UpgradeProgress& state, const char* status) {
        if (progress)
            progress(state, status);
    };
    const auto readIdentity = [this] {
        return m_base.sendProtocol(deviceProtocol::getDeviceInfo(),
                                   deviceProtocol::getDeviceInfoData);
    };
    const std::size_t total = image.size();
    const UpgradeProgress notStarted = up::writingProgress(0, total);

    // This first read also proves that the keyboard answers before any mode switch is requested.
    const DeviceIdentity before = co_await readIdentity();
    report(notStarted, upgradeStatus::kBeforeToBoot);
    // A keyboard left in its boot loader by an earlier attempt is already where it must be.
    if (!before.isBootLoader())
        co_await appToBoot();
    report(notStarted, upgradeStatus::kAfterToBoot);
    report(notStarted, upgradeStatus::kBeforeToBootDelay);
    co_await delay(m_base.clock(), delays.toBootDelay);
    report(notStarted, upgradeStatus::kAfterToBootDelay);

    // The keyboard came back as its boot loader meanwhile; the monitor reopened it under the
    // same id.
    monitor.setUpgradingAfterBoot(true);
    const auto bootLoaders = co_await m_base.getDevices(/*isUpgrading=*/true);
    if (bootLoaders.empty()) {
        report(notStarted, upgradeStatus::kNoDevice);
        co_return std::nullopt;
    }
    // The identity is read again because finding a device does not show which mode it is in. A
    // `runModeVersion` of 0 stops the upgrade before any chunk is written.
    const DeviceIdentity inBoot = co_await readIdentity();
    if (inBoot.runModeVersion == 0)
        throw Error(ErrorKind::Refused, upgradeFailure::kNotInBootMode);

    for (std::size_t offset = 0; offset < total; offset += up::kChunkSize) {
        FlashChunk chunk = up::flashChunkAt(image, offset);
        // Computed before the chunk is moved into `getFlash`, since its data may be gone
        // afterwards. The chunk's own size is added, so a shorter last chunk is counted correctly.
        const std::size_t written = offset + chunk.data.size();
        co_await getFlash(std::move(chunk));
        report(up::writingProgress(written, total), upgradeStatus::kIsWriting);
    }
    // A rejected image throws before `bootToApp`, so this code does not ask the keyboard to start
    // it.
    const bool valid = co_await getValiDate();
    if (!valid)
        throw Error(ErrorKind::Refused, upgradeFailure::kValiFailed);

    const UpgradeProgress written{kWrittenCurrent, total, kWrittenPercentage};
    report(written, upgradeStatus::kAfterWrite);
    monitor.setUpgradingAfterBoot(false);
    report(written, upgradeStatus::kBeforeToApp);
    co_await bootToApp();
    report(written, upgradeStatus::kAfterToApp);
    report(written, upgradeStatus::kBeforeToAppDelay);
    co_await delay(m_base.clock(), delays.toAppDelay);
    report(written, upgradeStatus::kAfterToAppDelay);
    // Cleared ahead of the guard so that the search for the application below runs with the flag
    // already off. The guard later sets the same value again.
    monitor.setUpgrading(false);

    const auto applications = co_await m_base.getDevices();
    if (applications.empty()) {
        report(written, upgradeStatus::kAppNoDevice);
        co_return std::nullopt;
    }
    // `false` is never returned: the result is true, empty when no device was found, or an
    // exception.
    co_return true;
}

} // namespace vantrel

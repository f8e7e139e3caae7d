#pragma once

#include "protocol/frame.h"
#include "protocol/upgrade_records.h"

#include <QCoro/QCoroTask>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <string>

namespace vantrel {

class DeviceBase;

// The fixed waits of the firmware upgrade: for the keyboard to come back as its boot loader, and
// to come back as the application afterwards.
struct UpgradeDelays {
    qint64 toBootDelay = 6000;
    qint64 toAppDelay = 3000;
};

// Told every step of the upgrade: how far the image is written and the step's status word
// (`upgradeStatus`).
using UpgradeProgressCallback =
    std::function<void(const UpgradeProgress& progress, const std::string& status)>;

// Firmware upgrade through the keyboard's boot loader (FirmwareUpgrade class). The keyboard
// leaves and comes back as a new device twice during an upgrade; the device link follows it
// under the same id while the monitor's upgrade flags are set.
class SystemController {
public:
    explicit SystemController(DeviceBase& base) : m_base(base) {}

    // Each sends its message and waits for the answer, which is not examined.
    QCoro::Task<void> appToBoot();
    QCoro::Task<void> bootToApp();
    QCoro::Task<void> getFlash(FlashChunk chunk);
    // True when the boot loader accepts the image written.
    QCoro::Task<bool> getValiDate();

    // Replaces the application firmware with `image`; an empty image or one larger than the boot
    // loader takes (upgradeProtocol::kMaxImageBytes) is refused (BadInput) before anything is
    // sent. Yields true on success and nothing when the keyboard was not found after a mode
    // switch (after reporting "noDevice" or "APPNoDevice"); fails with "Device is not in boot
    // mode", "Vali Failed" or the failure of an exchange.
    QCoro::Task<std::optional<bool>> upgrade(Bytes image, UpgradeProgressCallback progress,
                                             UpgradeDelays delays = {});
    // Clears both upgrade flags of the monitor.
    void resetUpgradeStatus();

private:
    DeviceBase& m_base;
};

} // namespace vantrel

/*
 * Holds the checks on an image's name and size and on the connection, and the wording of refusals
 * and sizes. The functions keep no changing state; an image check yields the first refusal that
 * applies, or none when it passes. `refusalText` builds the stated limit with `fileSizeText`, so
 * it follows `kMaxFirmwareBytes`.
 */
#include "features/firmware/firmware_checks.h"

#include "features/device/device_store.h"

#include <array>
#include <cmath>

namespace vantrel::firmware {

namespace {
// The connection mode a three-mode keyboard reports while it runs through its receiver.
constexpr int kReceiverWirelessMode = 1;
} // namespace

bool isFirmwareFileName(const QString& fileName) {
    return fileName.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive);
}

std::optional<Refusal> checkImageSize(std::uint64_t bytes) {
    if (bytes == 0)
        return Refusal::Empty;
    // The limit itself passes: 1048576 bytes are accepted, 1048577 are not.
    if (bytes > kMaxFirmwareBytes)
        return Refusal::TooLarge;
    return std::nullopt;
}

std::optional<Refusal> checkImageFile(const QString& fileName, std::uint64_t bytes) {
    // The name comes first: an empty "fw.hex" is refused as NotBin, not as Empty.
    if (!isFirmwareFileName(fileName))
        return Refusal::NotBin;
    return checkImageSize(bytes);
}

bool isOnReceiver(int openUsagePage, std::optional<int> wirelessMode) {
    // Either sign is enough; an absent mode does not equal 1, so the usage page then decides
    // alone.
    return openUsagePage == kReceiverUsagePage || wirelessMode == kReceiverWirelessMode;
}

QString refusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::NotBin:
        return QStringLiteral("Please select a valid firmware file (.bin)");
    case Refusal::Empty:
        return QStringLiteral("The firmware image is empty");
    case Refusal::TooLarge:
        return QStringLiteral("The firmware image is larger than the keyboard can hold (%1)")
            .arg(fileSizeText(kMaxFirmwareBytes));
    case Refusal::OnReceiver:
        return QStringLiteral("The keyboard is connected through its 2.4 GHz receiver; connect "
                              "it with its cable to update the firmware");
    }
    return {};
}

QString fileSizeText(std::uint64_t bytes) {
    static const std::array<const char*, 4> kUnits = {"B", "KB", "MB", "GB"};
    if (bytes == 0)
        return QStringLiteral("0 B");
    std::size_t unit = 0;
    double value = double(bytes);
    // 1234567 bytes are divided twice to about 1.1774 and give "1.18 MB"; the bound on `unit`
    // keeps larger values in GB.
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    const double rounded = std::round(value * 100.0) / 100.0;
    // 'g' drops trailing zeros; enough digits that no rounding happens here.
    return QString::number(rounded, 'g', 12) + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

} // namespace vantrel::firmware

/*
 * Plays the keyboard's side of a firmware update: it collects chunks into one image, checks that
 * image and switches the run mode in the shared keyboard state. The order is entering the boot
 * loader, writing chunks, validating, then returning to the application. A good validation is kept
 * as the image's version and dropped by the next stored chunk, so the way back opens only for
 * bytes that were checked. Both switches go through leaveAndRejoin, which gets the state change as
 * a callback.
 */
#include "sim/boot_loader_part.h"

#include "protocol/enums.h"
#include "sim/keyboard_context.h"
#include "sim/rejoin.h"

#include <algorithm>
#include <array>

namespace vantrel::sim {

namespace {

constexpr int kAppToBoot = valueOf(enums::UpgradeCommand::AppToBoot);
constexpr int kFlash = valueOf(enums::UpgradeCommand::Flash);
constexpr int kValiDate = valueOf(enums::UpgradeCommand::ValiDate);
constexpr int kBootToApp = valueOf(enums::UpgradeCommand::BootToApp);

// Write chunk request.
constexpr std::size_t kAddressOffset = 2; // 32 bits, little-endian
constexpr std::size_t kLengthOffset = 6;  // 16 bits, little-endian
constexpr std::size_t kDataOffset = 8;
constexpr std::size_t kMaxChunk = kFrameSize - kDataOffset;

// Validation answer.
constexpr std::size_t kValidOffset = 2;

constexpr std::uint32_t kCrcPolynomial = 0xEDB88320U;
constexpr std::uint32_t kCrcInitial = 0xFFFFFFFFU;

bool inBootLoader(KeyboardContext& ctx) {
    return ctx.state().runMode == kRunModeBootLoader;
}

} // namespace

// Works bit by bit, lowest first, without a table. Starting from all ones makes leading zero bytes
// count, and the final XOR gives 0 for empty input.
std::uint32_t crc32(const Bytes& bytes) {
    std::uint32_t crc = kCrcInitial;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1U) != 0 ? (crc >> 1) ^ kCrcPolynomial : crc >> 1;
    }
    return crc ^ kCrcInitial;
}

Bytes makeFirmwareImage(const VersionBytes& version, const Bytes& payload) {
    Bytes image(firmwareImage::kMagic.begin(), firmwareImage::kMagic.end());
    image.insert(image.end(), version.begin(), version.end());
    image.insert(image.end(), payload.begin(), payload.end());
    // The CRC is taken before it is appended, so it covers magic, version and payload but not
    // itself.
    const auto crc = toLe32(crc32(image));
    image.insert(image.end(), crc.begin(), crc.end());
    return image;
}

std::optional<VersionBytes> checkFirmwareImage(const Bytes& image) {
    using namespace firmwareImage;
    // At least 8 + 4 = 12 bytes, the size with an empty payload; this also keeps the subtraction
    // and the reads below in range.
    if (image.size() < kPayloadOffset + kCrcBytes)
        return std::nullopt;
    if (!std::equal(kMagic.begin(), kMagic.end(), image.begin()))
        return std::nullopt;
    const std::size_t crcOffset = image.size() - kCrcBytes;
    const Bytes covered(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(crcOffset));
    const std::uint32_t stored = fromLe32(image[crcOffset], image[crcOffset + 1],
                                          image[crcOffset + 2], image[crcOffset + 3]);
    if (crc32(covered) != stored)
        return std::nullopt;
    VersionBytes version{};
    std::copy_n(image.begin() + kVersionOffset, version.size(), version.begin());
    return version;
}

int BootLoaderPart::commandClass() const {
    return valueOf(enums::CommandClass::FirmwareUpgrade);
}

std::vector<Frame> BootLoaderPart::handle(const Frame& request, KeyboardContext& ctx) {
    Frame answer = echoFrame(request);
    switch (request[1]) {
    case kAppToBoot:
        // A repeated AppToBoot is only echoed, so chunks already written survive it.
        if (!inBootLoader(ctx))
            enterBootLoader(ctx);
        break;
    case kFlash:
        if (inBootLoader(ctx))
            storeChunk(request);
        break;
    case kValiDate:
        if (inBootLoader(ctx)) {
            // A failed check clears an earlier result and leaves 0 in byte 2, the same answer the
            // application gives.
            m_validated = checkFirmwareImage(m_image);
            answer[kValidOffset] = m_validated ? 1 : 0;
        }
        break;
    case kBootToApp:
        if (inBootLoader(ctx) && m_validated)
            returnToApplication(ctx);
        break;
    default:
        break;
    }
    return {answer};
}

void BootLoaderPart::enterBootLoader(KeyboardContext& ctx) {
    m_image.clear();
    m_validated.reset();
    leaveAndRejoin(ctx, kBootRejoinMs, [&ctx] { ctx.state().runMode = kRunModeBootLoader; });
}

void BootLoaderPart::storeChunk(const Frame& request) {
    const std::size_t address = fromLe32(request[kAddressOffset], request[kAddressOffset + 1],
                                         request[kAddressOffset + 2], request[kAddressOffset + 3]);
    const std::size_t length = std::min<std::size_t>(
        fromLe16(request[kLengthOffset], request[kLengthOffset + 1]), kMaxChunk);
    // The chunk is dropped whole, not cut, and an earlier validation stands because the image is
    // unchanged.
    if (address + length > kFlashSize)
        return;
    // Chunks may come in any order: 50 bytes at address 100 into an empty image make it 150 long,
    // with bytes 0 to 99 at 0xFF.
    if (m_image.size() < address + length)
        m_image.resize(address + length, 0xFF); // erased flash reads as 0xFF
    std::copy_n(request.begin() + kDataOffset, length,
                m_image.begin() + static_cast<std::ptrdiff_t>(address));
    // The image changed since it was last validated.
    m_validated.reset();
}

void BootLoaderPart::returnToApplication(KeyboardContext& ctx) {
    // Copied first, because m_validated is emptied before the callback is even created.
    const VersionBytes version = *m_validated;
    m_image.clear();
    m_validated.reset();
    leaveAndRejoin(ctx, kAppRejoinMs, [&ctx, version] {
        ctx.state().runMode = kRunModeApplication;
        ctx.state().model.identity.appVersion = version;
    });
}

} // namespace vantrel::sim

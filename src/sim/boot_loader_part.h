#pragma once

// The keyboard's boot loader (FirmwareUpgrade class).
//
// AppToBoot answers, then the keyboard leaves the bus and comes back as its boot loader (run
// mode 255) as a new device. Flash stores each chunk at its address. ValiDate accepts the image
// written so far when it follows the virtual keyboard's image rule:
//
//   bytes 0-3     the magic "VTFW"
//   bytes 4-7     the new firmware version, most significant part first (1.0.4.0 = 01 00 04 00)
//   bytes 8..N-5  anything (the firmware itself)
//   last 4 bytes  CRC-32 (the zlib/PNG one) of every byte before them, little-endian
//
// BootToApp after a successful validation answers, leaves the bus and comes back as the
// application reporting the image's version. Messages that make no sense in the current run
// mode (a chunk written to the application, BootToApp without a valid image) are answered and
// otherwise ignored.

#include "protocol/frame.h"
#include "sim/command_part.h"
#include "sim/model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vantrel::sim {

namespace firmwareImage {
inline constexpr std::array<std::uint8_t, 4> kMagic = {'V', 'T', 'F', 'W'};
inline constexpr std::size_t kVersionOffset = 4;
inline constexpr std::size_t kPayloadOffset = 8;
inline constexpr std::size_t kCrcBytes = 4;
} // namespace firmwareImage

// An image the virtual keyboard accepts, carrying `version`.
Bytes makeFirmwareImage(const VersionBytes& version, const Bytes& payload = {});
// The version an acceptable image carries; nothing when the boot loader would reject it.
std::optional<VersionBytes> checkFirmwareImage(const Bytes& image);
// CRC-32 with the reflected polynomial 0xEDB88320 (zlib, PNG, Ethernet).
std::uint32_t crc32(const Bytes& bytes);

class BootLoaderPart final : public CommandPart {
public:
    // Time away from the bus when switching to the boot loader and back; well inside the
    // program's 6000 ms and 3000 ms waits.
    static constexpr std::int64_t kBootRejoinMs = 1000;
    static constexpr std::int64_t kAppRejoinMs = 1000;
    // Largest image the flash holds; writes past it are dropped.
    static constexpr std::size_t kFlashSize = 1024 * 1024;

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    // What the chunks wrote since the keyboard entered its boot loader.
    const Bytes& writtenImage() const { return m_image; }

private:
    void enterBootLoader(KeyboardContext& ctx);
    void storeChunk(const Frame& request);
    void returnToApplication(KeyboardContext& ctx);

    Bytes m_image;
    std::optional<VersionBytes> m_validated;
};

} // namespace vantrel::sim

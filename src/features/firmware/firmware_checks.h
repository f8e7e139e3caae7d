#pragma once

// What a firmware image and the keyboard must pass before a flash starts. The window and
// `vantrelctl flash` run the same checks; each front end words the refusal its own way.

#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel::firmware {

// Largest application image the keyboards' flash holds (1 MiB). The boot loader addresses more,
// but an image above this cannot be a firmware for these keyboards, and refusing it from its size
// keeps a wrong file from being read into memory or written for minutes.
inline constexpr std::uint64_t kMaxFirmwareBytes = 1024 * 1024;

enum class Refusal {
    NotBin,     // the file name does not end in ".bin" (any case)
    Empty,      // the image holds no bytes
    TooLarge,   // larger than kMaxFirmwareBytes
    OnReceiver, // the keyboard is reached through its 2.4 GHz receiver
};

// Whether `fileName` ends in ".bin", in any case ("FW.BIN" passes, "fw.hex" does not).
bool isFirmwareFileName(const QString& fileName);
// The refusal of an image of `bytes` bytes, none when it may be written.
std::optional<Refusal> checkImageSize(std::uint64_t bytes);
// The refusal of a file by its name and size, none when it may be written.
std::optional<Refusal> checkImageFile(const QString& fileName, std::uint64_t bytes);
// Whether the keyboard is reached through its receiver: the open device's usage page is the
// receiver's, or the keyboard reports the 2.4 GHz connection (wireless mode 1). The boot loader
// cannot be reached that way.
bool isOnReceiver(int openUsagePage, std::optional<int> wirelessMode);

// The refusal in a sentence of English, for the command line and logs.
QString refusalText(Refusal refusal);

// A size the way the update page shows it: "0 B" for 0, else the value in B, KB, MB or GB
// (powers of 1024) rounded to two decimals without trailing zeros: 1536 → "1.5 KB".
QString fileSizeText(std::uint64_t bytes);

} // namespace vantrel::firmware

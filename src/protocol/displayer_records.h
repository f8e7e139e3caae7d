#pragma once

#include "protocol/frame.h"

#include <cstdint>

namespace vantrel {

// The answer to the display information request.
struct DisplayerInfo {
    int displayerType = 0; // selects the screen size
    int gifNum = 0;        // number of image slots
    bool hasDisplay = false;

    bool operator==(const DisplayerInfo&) const = default;
};

// The answer to starting an animation upload.
struct DisplayerGifAnswer {
    bool error = false; // the keyboard refused the upload

    bool operator==(const DisplayerGifAnswer&) const = default;
};

// One write chunk of an animation upload.
struct DisplayerFlashChunk {
    std::uint32_t address = 0; // byte offset of the chunk in the upload
    Bytes data;                // at most 56 bytes
    int size = 0;              // valid bytes; 0 means all of `data`

    bool operator==(const DisplayerFlashChunk&) const = default;
};

struct ScreenSize {
    int width = 0;
    int height = 0;

    bool operator==(const ScreenSize&) const = default;
};

} // namespace vantrel

#pragma once

#include "protocol/frame.h"

#include <string>

namespace vantrel {

// Byte 2 of every voice and haptic answer, with its text. Decoders never throw on a bad status;
// callers decide by it.
struct StatusAnswer {
    int status = 0;
    std::string statusText;

    bool operator==(const StatusAnswer&) const = default;
};

// GetVoiceParams.
struct VoiceParams : StatusAnswer {
    int trumpetCount = 0;  // number of speakers
    int samplingDepth = 0; // bits per sample
    int samplingRate = 0;  // samples per second
    int maxKeyCount = 0;
    int currentKeyVoiceCount = 0; // key mappings stored
    int maxVoiceIndex = 0;        // highest clip number
    int playDepth = 0;

    bool operator==(const VoiceParams&) const = default;
};

// GetTrumpetListAndPosition: where the two speakers sit on the key grid.
struct TrumpetPositions : StatusAnswer {
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;

    bool operator==(const TrumpetPositions&) const = default;
};

// StartVoiceUpdate, StopVoiceUpdate, ReadVoiceInfo and StartReadVoiceFile: one clip.
struct VoiceClipAnswer : StatusAnswer {
    int number = 0;
    std::uint32_t size = 0;
    std::string fileName; // empty for the start of an upload and for an erased entry

    bool operator==(const VoiceClipAnswer&) const = default;
};

// SendVoiceFile.
struct VoiceFileAnswer : StatusAnswer {
    std::uint32_t offset = 0;
    std::uint32_t received = 0; // bytes of the clip received so far

    bool operator==(const VoiceFileAnswer&) const = default;
};

// ReadVoiceFile: a piece of a stored clip.
struct VoiceReadAnswer : StatusAnswer {
    int number = 0;
    std::uint32_t offset = 0;
    Bytes data; // up to 56 bytes

    bool operator==(const VoiceReadAnswer&) const = default;
};

// PlayVoiceRealTime and hapticRealTime.
struct RealTimeAnswer : StatusAnswer {
    int index = 0; // stream index

    bool operator==(const RealTimeAnswer&) const = default;
};

// ReadKeyVoice: the clip a key plays.
struct KeyVoiceAnswer : StatusAnswer {
    std::uint32_t keyCode = 0;
    int voiceNumber = 0;

    bool operator==(const KeyVoiceAnswer&) const = default;
};

// ReadKeyVoiceByPosition: one stored key mapping.
struct KeyVoiceMapping : StatusAnswer {
    int keyCode = 0;
    int volume = 0;
    int voiceNumber = 0;

    bool operator==(const KeyVoiceMapping&) const = default;
};

} // namespace vantrel

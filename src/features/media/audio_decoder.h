#pragma once

#include <QString>
#include <cstddef>
#include <vector>

namespace vantrel::media {

// Decoded sound: interleaved floating-point samples in -1 … 1.
struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / std::size_t(channels) : 0;
    }
};

// Decodes the first audio stream of a WAV, MP3, AAC or M4A file (anything FFmpeg reads).
// Throws vantrel::Error with the cause (no prefix).
DecodedAudio decodeAudioFile(const QString& path);

} // namespace vantrel::media

#pragma once

#include <QString>
#include <cstddef>
#include <vector>

namespace vantrel::media {

// Sample rates a sound file may have: below 1000 Hz there is nothing worth hearing (the command
// line's lowest clip rate too), and 384 kHz is the highest rate sound is recorded at.
inline constexpr int kMinInputRateHz = 1000;
inline constexpr int kMaxInputRateHz = 384000;
// Longest sound turned into a clip. The upload's 32-bit sizes would let a clip run for hours,
// but a clip is what a key plays and must fit the keyboard's clip storage: a minute at the
// highest rate a keyboard can report (65535 Hz, 16 bits) is already 7.9 MB. Decoding stops
// with a refusal as soon as a file runs longer, so neither decoding nor resampling grows past it.
inline constexpr int kMaxClipSeconds = 60;

// Demuxers a sound file may be read with: WAV, MP3, AAC (ADTS) and MP4/M4A; nothing that could
// point at other files (playlists, concatenation lists).
inline constexpr const char* kAudioDemuxers = "wav,mp3,aac,mov,mp4,m4a";

// Throws vantrel::Error (BadInput) for a rate outside kMinInputRateHz … kMaxInputRateHz.
void checkInputRate(int rateHz);

// Decoded sound: floating-point samples in -1 … 1, interleaved when there are several channels.
struct DecodedAudio {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / std::size_t(channels) : 0;
    }
};

// Decodes the first audio stream of a WAV, MP3, AAC or M4A file, mixed down to one channel as it
// is decoded (see mixToMono). Only the demuxers above and local files are used. Refuses a rate
// outside the bounds above and a sound longer than kMaxClipSeconds before holding more of it.
// Throws vantrel::Error with the cause (no prefix).
DecodedAudio decodeAudioFile(const QString& path);

} // namespace vantrel::media

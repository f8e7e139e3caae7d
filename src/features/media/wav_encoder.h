#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>

namespace vantrel::media {

inline constexpr int kWavHeaderBytes = 44;

// 8, 12 and 16 are stored as such; every other depth is written as 16 bits.
int effectiveBitDepth(int bitDepth);
// Bytes per stored sample: 1 for 8 bits, 2 otherwise (12 bits travel in 2 bytes).
int bytesPerSample(int bitDepth);

// The 44-byte PCM mono header.
QByteArray wavHeader(int sampleRate, int bitDepth, std::uint32_t dataBytes);

// Compresses peaks above 0.95 smoothly instead of clipping them hard.
double softClip(double sample);

// Noise added before quantising: a linear congruential sequence scaled to one step at the
// depth, plus half of the previous sample's noise. Deterministic from its seed.
class DitherGenerator {
public:
    explicit DitherGenerator(int bitDepth, std::uint32_t seed = 0);
    // The noise for the next sample.
    double next();

private:
    std::uint32_t m_state;
    double m_scale;
    double m_previous = 0.0;
};

// Stored value of one (clipped, dithered) sample: signed for 16 bits, offset-binary otherwise.
// A sample that is not a number is stored as silence.
int quantise(double sample, int bitDepth);

// A complete mono WAV file of `samples` (in -1 … 1) at the given rate and depth.
QByteArray encodeWav(std::span<const float> samples, int sampleRate, int bitDepth);

} // namespace vantrel::media

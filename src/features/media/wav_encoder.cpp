/*
 * Builds a mono PCM WAV file in memory from floating-point samples. encodeWav writes the header
 * first, since the data size follows from the sample count, then sends each sample through soft
 * clipping, dither and quantising in that order. The dither generator is the one piece with state
 * and is created anew per file, so equal input gives equal bytes.
 */
#include "features/media/wav_encoder.h"

#include <algorithm>
#include <cmath>

namespace vantrel::media {

namespace {

constexpr double kClipThreshold = 0.95;
constexpr double kClipHeadroom = 0.05;
constexpr double kClipSteepness = 10.0;

constexpr std::uint64_t kLcgMultiplier = 1103515245;
constexpr std::uint64_t kLcgIncrement = 12345;
// A power of two keeps the state below 2^31; with 64-bit constants the product stays below 2^62
// and cannot overflow.
constexpr std::uint64_t kLcgModulus = std::uint64_t(1) << 31;
constexpr double kLcgMax = double(kLcgModulus - 1);
constexpr double kPreviousDitherShare = 0.5;

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kMonoChannels = 1;
constexpr std::uint32_t kFmtChunkBytes = 16;
// Bytes of the RIFF chunk besides the sample data: "WAVE", the fmt chunk, the data chunk head.
constexpr std::uint32_t kRiffOverhead = kWavHeaderBytes - 8;

// The array of 5 is a four-letter literal with its terminating zero, which is left out.
void appendTag(QByteArray& out, const char (&tag)[5]) {
    out.append(tag, 4);
}

void appendLe16(QByteArray& out, std::uint16_t value) {
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void appendLe32(QByteArray& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

// Half-up rounding, then clamped to the stored range.
int roundClamped(double value, int low, int high) {
    // The conversion to int comes before the clamp, so the value must already fit an int; clipped
    // and dithered samples stay close to ±1 before scaling. Halves go up: 2.5 gives 3, -2.5 gives
    // -2.
    return std::clamp(int(std::floor(value + 0.5)), low, high);
}

} // namespace

// Header, sample width, dither and quantiser all go through this mapping, so an unlisted depth
// such as 24 is treated as 16 throughout.
int effectiveBitDepth(int bitDepth) {
    return bitDepth == 8 || bitDepth == 12 ? bitDepth : 16;
}

int bytesPerSample(int bitDepth) {
    return effectiveBitDepth(bitDepth) == 8 ? 1 : 2;
}

QByteArray wavHeader(int sampleRate, int bitDepth, std::uint32_t dataBytes) {
    const auto blockBytes = std::uint16_t(bytesPerSample(bitDepth));
    QByteArray header;
    header.reserve(kWavHeaderBytes);
    appendTag(header, "RIFF");
    // The RIFF size leaves out its own 8-byte head: 100 samples of 16 bits are 200 data bytes,
    // giving 36 + 200 = 236.
    appendLe32(header, kRiffOverhead + dataBytes);
    appendTag(header, "WAVE");
    appendTag(header, "fmt ");
    appendLe32(header, kFmtChunkBytes);
    appendLe16(header, kPcmFormat);
    appendLe16(header, kMonoChannels);
    appendLe32(header, std::uint32_t(sampleRate));
    appendLe32(header, std::uint32_t(sampleRate) * blockBytes);
    appendLe16(header, blockBytes);
    // 12 bits are declared as 12 although each sample takes 2 bytes.
    appendLe16(header, std::uint16_t(effectiveBitDepth(bitDepth)));
    appendTag(header, "data");
    appendLe32(header, dataBytes);
    return header;
}

double softClip(double sample) {
    const double magnitude = std::fabs(sample);
    if (magnitude <= kClipThreshold)
        return sample;
    // tanh starts at 0, so the curve joins the straight part at 0.95 without a jump, and it never
    // goes past 1.0. A sample of 1.0 becomes 0.95 + 0.05 × tanh(0.5), about 0.973.
    const double shaped =
        kClipThreshold + kClipHeadroom * std::tanh(kClipSteepness * (magnitude - kClipThreshold));
    return std::copysign(shaped, sample);
}

DitherGenerator::DitherGenerator(int bitDepth, std::uint32_t seed)
    : m_state(seed % kLcgModulus), m_scale(std::ldexp(1.0, -(effectiveBitDepth(bitDepth) - 1))) {}

double DitherGenerator::next() {
    m_state = std::uint32_t((m_state * kLcgMultiplier + kLcgIncrement) % kLcgModulus);
    // Maps the state 0 … 2^31 - 1 to -1 … 1 and then to one step, which is 2^-15 at 16 bits.
    const double noise = (2.0 * m_state / kLcgMax - 1.0) * m_scale;
    const double dither = noise + kPreviousDitherShare * m_previous;
    // Keeps the plain noise, not the sum, so the dither never exceeds 1.5 steps and no older
    // sample has a share in it.
    m_previous = noise;
    return dither;
}

int quantise(double sample, int bitDepth) {
    if (std::isnan(sample)) // int(NaN) is undefined: a sample that is no number is silence
        sample = 0.0;
    switch (effectiveBitDepth(bitDepth)) {
    case 8:
        // Silence lands at 127.5 and is rounded up to 128; -1 gives 0 and 1 gives 255.
        return roundClamped((sample + 1.0) * 127.5, 0, 255);
    case 12:
        return roundClamped((sample + 1.0) * 2047.5, 0, 4095);
    default:
        return roundClamped(sample * 32767.0, -32768, 32767);
    }
}

QByteArray encodeWav(std::span<const float> samples, int sampleRate, int bitDepth) {
    const int bytes = bytesPerSample(bitDepth);
    const auto dataBytes = std::uint32_t(samples.size() * std::size_t(bytes));
    QByteArray wav = wavHeader(sampleRate, bitDepth, dataBytes);
    wav.reserve(kWavHeaderBytes + qsizetype(dataBytes));

    DitherGenerator dither(bitDepth);
    for (const float sample : samples) {
        // Dither is added after clipping, so a peak may pass ±1 slightly; the clamp in quantise
        // catches that.
        const int value = quantise(softClip(sample) + dither.next(), bitDepth);
        if (bytes == 1)
            wav.append(char(value));
        else
            appendLe16(wav, std::uint16_t(value));
    }
    return wav;
}

} // namespace vantrel::media

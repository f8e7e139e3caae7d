/*
 * Reduces interleaved float sound to one channel and changes its rate through libswresample.
 * Mixing appends to its output, so it can be fed piece by piece, while resampling takes the whole
 * sound in one call. The resampler collects what the filter gives, drains the rest, and then
 * forces the result to the length worked out by integer rounding.
 */
#include "features/media/audio_resampler.h"

#include "features/media/ffmpeg_support.h"
#include "protocol/error.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace vantrel::media {

void appendMonoMix(std::span<const float> interleaved, int channels, std::vector<float>& mono) {
    if (channels <= 0)
        return;
    const auto width = std::size_t(channels);
    // An incomplete last frame is dropped: 7 samples of 2 channels give 3 frames.
    const std::size_t frames = interleaved.size() / width;
    mono.reserve(mono.size() + frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double sum = 0.0;
        for (std::size_t c = 0; c < width; ++c) {
            const float sample = interleaved[i * width + c];
            // The divisor below stays the full channel count, so a stereo frame of NaN and 0.5
            // gives 0.25.
            sum += std::isfinite(sample) ? sample : 0.0f;
        }
        mono.push_back(float(sum / double(width)));
    }
}

std::vector<float> mixToMono(const DecodedAudio& audio) {
    std::vector<float> mono;
    appendMonoMix(audio.samples, audio.channels, mono);
    return mono;
}

std::size_t resampledLength(std::size_t inputLength, int fromRate, int toRate) {
    const auto scaled = std::uint64_t(inputLength) * std::uint64_t(toRate);
    const auto from = std::uint64_t(fromRate);
    // Adding half the divisor before the division rounds to nearest without floating point: 3
    // samples from 2 Hz to 1 Hz give (6 + 2) / 4 = 2.
    return std::size_t((2 * scaled + from) / (2 * from));
}

std::vector<float> resample(std::span<const float> mono, int fromRate, int toRate) {
    // This must come before resampledLength, which divides by fromRate.
    if (fromRate <= 0 || toRate <= 0)
        throw Error(ErrorKind::BadInput, "invalid sample rate");
    const std::size_t length = resampledLength(mono.size(), fromRate, toRate);
    if (fromRate == toRate || mono.empty())
        return std::vector<float>(mono.begin(), mono.end());
    // swr_convert takes its counts as int, so both lengths are bounded before the casts below.
    if (mono.size() > std::size_t(INT_MAX) || length > std::size_t(INT_MAX) / 2)
        throw Error(ErrorKind::BadInput, "the sound is too long");

    AVChannelLayout layout = AV_CHANNEL_LAYOUT_MONO;
    auto converter = ffmpeg::makeConverter(layout, AV_SAMPLE_FMT_FLT, fromRate, layout, toRate);

    // Room for the whole result plus the filter's tail; the tail is cut off below.
    const int capacity =
        ffmpeg::check(swr_get_out_samples(converter.get(), int(mono.size())), "cannot resample") +
        64;
    std::vector<float> out(std::size_t(capacity) + length);
    auto* target = reinterpret_cast<uint8_t*>(out.data());
    const auto* source = reinterpret_cast<const uint8_t*>(mono.data());
    int written = ffmpeg::check(
        swr_convert(converter.get(), &target, int(out.size()), &source, int(mono.size())),
        "cannot resample");
    // Flush what the filter still holds.
    while (std::size_t(written) < out.size()) {
        // The target moves past the samples already written; a null source tells swr_convert that
        // the input is over, so it gives out what it has buffered.
        target = reinterpret_cast<uint8_t*>(out.data() + written);
        const int flushed = ffmpeg::check(
            swr_convert(converter.get(), &target, int(out.size()) - written, nullptr, 0),
            "cannot resample");
        if (flushed == 0)
            break;
        written += flushed;
    }
    // Exactly the expected length: cut the tail or pad with silence.
    out.resize(std::size_t(written));
    out.resize(length, 0.0f);
    return out;
}

} // namespace vantrel::media

#pragma once

#include "features/media/audio_decoder.h"

#include <cstddef>
#include <span>
#include <vector>

namespace vantrel::media {

// One channel: each frame becomes the mean of its channels. A sample that is not a number (or is
// infinite) counts as silence, so it neither clicks nor spreads through the resampling filter.
std::vector<float> mixToMono(const DecodedAudio& audio);
// The same for interleaved samples of `channels` channels, appended to `mono`.
void appendMonoMix(std::span<const float> interleaved, int channels, std::vector<float>& mono);

// round(inputLength × toRate / fromRate), halves rounded up.
std::size_t resampledLength(std::size_t inputLength, int fromRate, int toRate);

// Resamples one channel; the result has exactly resampledLength() samples.
// Throws vantrel::Error with the cause.
std::vector<float> resample(std::span<const float> mono, int fromRate, int toRate);

} // namespace vantrel::media

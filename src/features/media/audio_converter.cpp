/*
 * Converts an audio file to WAV bytes in three steps: decode, resample to the requested rate,
 * encode at the requested bit depth.
 */
#include "features/media/audio_converter.h"

#include "features/media/audio_decoder.h"
#include "features/media/audio_file_check.h"
#include "features/media/audio_resampler.h"
#include "features/media/media_texts.h"
#include "features/media/wav_encoder.h"
#include "protocol/error.h"

#include <exception>
#include <string>

namespace vantrel::media {

QByteArray convertAudio(const QString& path, int rateHz, int bitDepth) {
    // Outside the try, so its errors reach the caller without the conversion prefix; a bad sample
    // rate, checked inside, gets it.
    checkAudioFile(path);
    try {
        if (rateHz <= 0)
            throw Error(ErrorKind::BadInput, "invalid sample rate " + std::to_string(rateHz));
        const DecodedAudio decoded = decodeAudioFile(path); // already one channel
        const std::vector<float> resampled = resample(decoded.samples, decoded.sampleRate, rateHz);
        return encodeWav(resampled, rateHz, bitDepth);
    } catch (const std::exception& failure) {
        throw Error(std::string(text::kConversionFailed) + failure.what());
    }
}

} // namespace vantrel::media

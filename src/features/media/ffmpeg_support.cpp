/*
 * Turns FFmpeg's negative return codes into exceptions and builds sample converters that are ready
 * to use. Both steps of makeConverter go through check, so its caller gets an initialised
 * converter or an exception.
 */
#include "features/media/ffmpeg_support.h"

#include "protocol/error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace vantrel::media::ffmpeg {

std::string errorText(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

int check(int code, const char* what) {
    // Zero and positive values pass through, so a call that returns a sample count can be wrapped
    // directly.
    if (code < 0)
        throw Error(std::string(what) + ": " + errorText(code));
    return code;
}

SwrPtr makeConverter(const AVChannelLayout& fromLayout, AVSampleFormat fromFormat, int fromRate,
                     const AVChannelLayout& toLayout, int toRate) {
    SwrContext* raw = nullptr;
    // Older FFmpeg releases declare the layouts non-const although they only copy them.
    check(swr_alloc_set_opts2(&raw, const_cast<AVChannelLayout*>(&toLayout), AV_SAMPLE_FMT_FLT,
                              toRate, const_cast<AVChannelLayout*>(&fromLayout), fromFormat,
                              fromRate, 0, nullptr),
          "cannot set up the sample converter");
    // The handle takes ownership before swr_init, so a failure there frees the context.
    SwrPtr converter(raw);
    check(swr_init(converter.get()), "cannot set up the sample converter");
    return converter;
}

} // namespace vantrel::media::ffmpeg

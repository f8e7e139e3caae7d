#pragma once

// Owning handles and error texts for the FFmpeg objects used by the audio conversion.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <string>

namespace vantrel::media::ffmpeg {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct SwrFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFreer>;

// FFmpeg's text for an error code.
std::string errorText(int code);

// Throws vantrel::Error "<what>: <FFmpeg's text>" when `code` is negative; returns it otherwise.
int check(int code, const char* what);

// A converter of interleaved or planar samples to interleaved float; `from`/`to` give the
// layouts and rates (the layouts must have a known channel count).
SwrPtr makeConverter(const AVChannelLayout& fromLayout, AVSampleFormat fromFormat, int fromRate,
                     const AVChannelLayout& toLayout, int toRate);

} // namespace vantrel::media::ffmpeg

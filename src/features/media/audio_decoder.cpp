#include "features/media/audio_decoder.h"

#include "features/media/audio_resampler.h"
#include "features/media/ffmpeg_support.h"
#include "protocol/error.h"

#include <QFileInfo>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

#include <mutex>
#include <string>

namespace vantrel::media {

namespace {

using namespace ffmpeg;

// A layout with a known channel order, so the converter can take it (WAV files may carry
// only a channel count).
AVChannelLayout knownLayout(const AVChannelLayout& layout) {
    AVChannelLayout known{};
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&known, layout.nb_channels);
    else
        av_channel_layout_copy(&known, &layout);
    return known;
}

// Collects decoded frames as one channel of floats at the stream's own rate: each frame is
// converted to interleaved floats and mixed down at once, so only the mono sound is kept.
class SampleCollector {
public:
    explicit SampleCollector(DecodedAudio& out) : m_out(out) {}
    ~SampleCollector() { av_channel_layout_uninit(&m_layout); }
    SampleCollector(const SampleCollector&) = delete;
    SampleCollector& operator=(const SampleCollector&) = delete;

    void add(const AVFrame& frame) {
        if (frame.nb_samples <= 0)
            return;
        if (frame.ch_layout.nb_channels <= 0 || frame.sample_rate <= 0)
            throw Error(ErrorKind::BadInput, "the stream has no channels or no sample rate");
        if (!m_converter || frame.format != m_format ||
            av_channel_layout_compare(&frame.ch_layout, &m_sourceLayout) != 0) {
            if (m_channels != 0 && m_channels != frame.ch_layout.nb_channels)
                throw Error(ErrorKind::BadInput, "the number of channels changes within the file");
            restart(frame);
        }
        if (frame.sample_rate != m_out.sampleRate)
            throw Error(ErrorKind::BadInput, "the sample rate changes within the file");
        requireRoomFor(std::size_t(frame.nb_samples));

        m_scratch.resize(std::size_t(frame.nb_samples) * std::size_t(m_channels));
        auto* target = reinterpret_cast<uint8_t*>(m_scratch.data());
        const int converted =
            check(swr_convert(m_converter.get(), &target, frame.nb_samples,
                              const_cast<const uint8_t**>(frame.extended_data), frame.nb_samples),
                  "cannot convert the samples");
        m_scratch.resize(std::size_t(converted) * std::size_t(m_channels));
        appendMonoMix(m_scratch, m_channels, m_out.samples);
    }

private:
    void restart(const AVFrame& frame) {
        av_channel_layout_uninit(&m_sourceLayout);
        av_channel_layout_copy(&m_sourceLayout, &frame.ch_layout);
        av_channel_layout_uninit(&m_layout);
        m_layout = knownLayout(frame.ch_layout);
        m_format = frame.format;
        checkInputRate(frame.sample_rate);
        m_converter = makeConverter(m_layout, AVSampleFormat(frame.format), frame.sample_rate,
                                    m_layout, frame.sample_rate);
        m_channels = m_layout.nb_channels;
        if (m_out.sampleRate == 0)
            m_out.sampleRate = frame.sample_rate;
    }

    // Refuses a sound that would run past the longest clip before any more of it is kept.
    void requireRoomFor(std::size_t frames) const {
        const auto limit = std::size_t(kMaxClipSeconds) * std::size_t(m_out.sampleRate);
        if (m_out.samples.size() + frames > limit)
            throw Error(ErrorKind::BadInput, "the sound is longer than " +
                                                 std::to_string(kMaxClipSeconds) +
                                                 " s, the longest clip a keyboard is given");
    }

    DecodedAudio& m_out;
    SwrPtr m_converter;
    AVChannelLayout m_sourceLayout{};
    AVChannelLayout m_layout{};
    int m_format = -1;
    int m_channels = 0;
    std::vector<float> m_scratch;
};

// Hands every frame the decoder has ready to the collector.
void drain(AVCodecContext& decoder, AVFrame& frame, SampleCollector& collector) {
    while (true) {
        const int status = avcodec_receive_frame(&decoder, &frame);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return;
        check(status, "cannot decode the audio");
        collector.add(frame);
        av_frame_unref(&frame);
    }
}

} // namespace

void checkInputRate(int rateHz) {
    if (rateHz < kMinInputRateHz || rateHz > kMaxInputRateHz)
        throw Error(ErrorKind::BadInput, "the sound's sample rate " + std::to_string(rateHz) +
                                             " Hz is outside " + std::to_string(kMinInputRateHz) +
                                             "-" + std::to_string(kMaxInputRateHz) + " Hz");
}

DecodedAudio decodeAudioFile(const QString& path) {
    // FFmpeg would print its own diagnostics on stderr; failures reach the user as our texts.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    // Local files only, read by the demuxers of the formats we take: a playlist or a
    // concatenation list named .wav must not make FFmpeg open other files.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kAudioDemuxers, 0);
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    const QByteArray url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
    AVFormatContext* rawFormat = nullptr;
    const int opened = avformat_open_input(&rawFormat, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        throw Error(ErrorKind::BadInput,
                    "cannot open the file as WAV, MP3, AAC or M4A audio: " + errorText(opened));
    FormatPtr format(rawFormat);
    check(avformat_find_stream_info(format.get(), nullptr), "cannot read the file's streams");

    const AVCodec* codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        throw Error(ErrorKind::BadInput, "the file has no audio stream that can be decoded");

    CodecPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        throw Error("out of memory");
    checkInputRate(format->streams[stream]->codecpar->sample_rate);
    check(avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar),
          "cannot set up the decoder");
    check(avcodec_open2(decoder.get(), codec, nullptr), "cannot open the decoder");

    DecodedAudio audio;
    audio.channels = 1;
    SampleCollector collector(audio);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        throw Error("out of memory");

    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            const int status = avcodec_send_packet(decoder.get(), packet.get());
            // A damaged packet is skipped, as players do; the rest of the file still counts.
            if (status < 0 && status != AVERROR_INVALIDDATA) {
                av_packet_unref(packet.get());
                check(status, "cannot decode the audio");
            }
            drain(*decoder, *frame, collector);
        }
        av_packet_unref(packet.get());
    }
    check(avcodec_send_packet(decoder.get(), nullptr), "cannot decode the audio");
    drain(*decoder, *frame, collector);

    if (audio.frameCount() == 0)
        throw Error(ErrorKind::BadInput, "the file holds no audio samples");
    return audio;
}

} // namespace vantrel::media

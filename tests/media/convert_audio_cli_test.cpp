// vantrelctl convert-audio end to end: the test encodes a compressed stereo tone with FFmpeg's
// own encoders, converts it with the real binary and reads the WAV back with its own parser.

#include "features/media/ffmpeg_support.h"
#include "media/media_test_files.h"
#include "support/cli_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace vantrel::media {
namespace {

using namespace ffmpeg;

// Differs from the 16000 Hz the test asks for, so a passing conversion has to resample.
constexpr int kToneRate = 44100;
constexpr double kToneHz = 440.0;
// Unequal levels let the loudness check tell a true mix from a dropped channel: the mean is 0.4,
// against 0.6 or 0.2 for one side alone.
constexpr double kLeftLevel = 0.6;
constexpr double kRightLevel = 0.2;

// pb stays null until avio_open succeeds, so an early return in writeTone frees the context
// without closing a file. The handle has to be closed first, because avformat_free_context does
// not do it and the pointer to it is gone afterwards.
struct AvioCloser {
    void operator()(AVFormatContext* context) const {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// Sends a frame (or the end, with null) and writes every packet the encoder has ready.
bool encode(AVCodecContext& encoder, AVFormatContext& muxer, const AVFrame* frame) {
    // A null frame switches the encoder to draining. After it the loop ends on AVERROR_EOF; after
    // an ordinary frame it ends on EAGAIN, which means more input is wanted. Both count as
    // success.
    if (avcodec_send_frame(&encoder, frame) < 0)
        return false;
    PacketPtr packet(av_packet_alloc());
    while (true) {
        const int status = avcodec_receive_packet(&encoder, packet.get());
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return true;
        if (status < 0)
            return false;
        // The encoder counts in units of 1/44100 s, but avformat_write_header may have replaced
        // the stream's time base with one that suits the container, so the timestamps are
        // converted here.
        av_packet_rescale_ts(packet.get(), encoder.time_base, muxer.streams[0]->time_base);
        packet->stream_index = 0;
        // This call takes over the packet's reference and leaves the packet blank, so the next
        // round can receive into it again.
        if (av_interleaved_write_frame(&muxer, packet.get()) < 0)
            return false;
    }
}

// One second of a 440 Hz tone, louder on the left, in the given container. False when this
// FFmpeg build lacks the encoder.
bool writeTone(const QString& path, AVCodecID codecId, const char* container) {
    const AVCodec* codec = avcodec_find_encoder(codecId);
    if (!codec)
        return false;
    AVFormatContext* rawMuxer = nullptr;
    const QByteArray file = path.toUtf8();
    if (avformat_alloc_output_context2(&rawMuxer, nullptr, container, file.constData()) < 0)
        return false;
    std::unique_ptr<AVFormatContext, AvioCloser> muxer(rawMuxer);

    CodecPtr encoder(avcodec_alloc_context3(codec));
    encoder->sample_rate = kToneRate;
    // Encoders differ in the sample formats they accept, so the first one listed is taken, with
    // planar float when there is no list.
    encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    encoder->bit_rate = 128000;
    encoder->time_base = AVRational{1, kToneRate};
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&encoder->ch_layout, &stereo);
    // Some containers keep the codec's setup data in the file header instead of in the packets.
    // The flag has to be set before avcodec_open2, which is where the encoder prepares that data.
    if (muxer->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return false;

    AVStream* stream = avformat_new_stream(muxer.get(), nullptr);
    // Copied only after the encoder is open, so that the setup data and frame size it has chosen
    // reach the header.
    avcodec_parameters_from_context(stream->codecpar, encoder.get());
    stream->time_base = encoder->time_base;
    if (avio_open(&muxer->pb, file.constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(muxer.get(), nullptr) < 0)
        return false;

    // Samples go through the converter so any input format of the encoder is served.
    const AVChannelLayout& layout = encoder->ch_layout;
    SwrContext* raw = nullptr;
    // Layout and rate are the same on both sides, so only the sample format changes. Nothing is
    // held back for resampling, which is why the loop below can demand as many samples out as it
    // put in.
    swr_alloc_set_opts2(&raw, const_cast<AVChannelLayout*>(&layout), encoder->sample_fmt, kToneRate,
                        const_cast<AVChannelLayout*>(&layout), AV_SAMPLE_FMT_FLT, kToneRate, 0,
                        nullptr);
    SwrPtr toEncoder(raw);
    if (!toEncoder || swr_init(toEncoder.get()) < 0)
        return false;

    // A frame_size of 0 means that the encoder takes any number of samples. Otherwise each frame
    // except the last must have exactly that many.
    const int frameSize = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    FramePtr frame(av_frame_alloc());
    std::vector<float> interleaved(std::size_t(frameSize) * 2);
    for (int start = 0; start < kToneRate; start += frameSize) {
        // The last frame is usually short: with 1024 samples per frame, 43 frames cover 44032
        // samples and the last one holds the remaining 68.
        const int count = std::min(frameSize, kToneRate - start);
        for (int i = 0; i < count; ++i) {
            // The phase follows from the absolute sample number, so the tone runs on without a
            // jump from one frame to the next.
            const double wave = std::sin(2 * std::numbers::pi * kToneHz * (start + i) / kToneRate);
            interleaved[std::size_t(i) * 2] = float(kLeftLevel * wave);
            interleaved[std::size_t(i) * 2 + 1] = float(kRightLevel * wave);
        }
        // The encoder may still hold the previous buffers, so each round allocates new ones
        // instead of overwriting them. Unreferencing also resets the fields, and
        // av_frame_get_buffer needs format, count and layout to size the buffers, so they are set
        // again first.
        av_frame_unref(frame.get());
        frame->nb_samples = count;
        frame->format = encoder->sample_fmt;
        frame->sample_rate = kToneRate;
        av_channel_layout_copy(&frame->ch_layout, &layout);
        if (av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        const auto* source = reinterpret_cast<const uint8_t*>(interleaved.data());
        if (swr_convert(toEncoder.get(), frame->data, count, &source, count) != count)
            return false;
        // With a time base of 1/44100 s, the number of the first sample is the timestamp itself.
        frame->pts = start;
        if (!encode(*encoder, *muxer, frame.get()))
            return false;
    }
    // Draining comes before the trailer, since packets still inside the encoder could not be
    // written after it.
    return encode(*encoder, *muxer, nullptr) && av_write_trailer(muxer.get()) >= 0;
}

using test::CliRun;
using test::runVantrelctl;

struct ToneRow {
    const char* name;
    AVCodecID codec;
    const char* container;
    int depth;
};

// GoogleTest finds this function by argument-dependent lookup and uses it to describe the
// parameter in failure messages.
void PrintTo(const ToneRow& row, std::ostream* os) {
    *os << row.name << " at " << row.depth << " bits";
}

class ConvertAudioCliTest : public ::testing::TestWithParam<ToneRow> {};

// Lossy codecs rule out a comparison sample by sample, so the sound is judged by its length,
// loudness and frequency once the header fields have been checked.
TEST_P(ConvertAudioCliTest, ConvertsACompressedToneToTheKeyboardsFormat) {
    const ToneRow row = GetParam();
    QTemporaryDir dir;
    const QString input = dir.filePath(QString::fromLatin1(row.name));
    if (!writeTone(input, row.codec, row.container))
        GTEST_SKIP() << "this FFmpeg cannot encode " << row.name;
    const QString output = dir.filePath(QStringLiteral("clip.wav"));

    const CliRun run = runVantrelctl({QStringLiteral("convert-audio"), input, output,
                                      QStringLiteral("--rate"), QStringLiteral("16000"),
                                      QStringLiteral("--depth"), QString::number(row.depth)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("clip.wav"))) << run.out.toStdString();

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const test::ParsedWav wav = test::parseWav(file.readAll());
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.sampleRate, 16000u);
    EXPECT_EQ(wav.bitsPerSample, row.depth);
    // A 12-bit sample is stored in two bytes, just like a 16-bit one.
    EXPECT_EQ(wav.blockAlign, row.depth == 8 ? 1 : 2);
    EXPECT_EQ(wav.byteRate, 16000u * wav.blockAlign);
    // The 36 bytes are 4 for "WAVE", 24 for a 16-byte fmt chunk with its header and 8 for the data
    // chunk's header, so an additional chunk would break the equality.
    EXPECT_EQ(wav.riffSize, 36 + wav.dataBytes);

    // One second, plus at most the encoder's start-up delay and its padding of the last frame.
    const std::size_t count = test::wavSampleCount(wav);
    // The upper limit leaves room for 1200 extra samples, or 75 ms.
    EXPECT_GE(count, 16000u);
    EXPECT_LE(count, 17200u);

    // In the middle half second: a 440 Hz tone at the mean level of the two channels.
    const double offset = row.depth == 16 ? 0.0 : row.depth == 12 ? 2047.5 : 127.5;
    const double scale = row.depth == 16 ? 32767.0 : offset;
    double energy = 0.0;
    int crossings = 0;
    double previous = 0.0;
    for (std::size_t i = 4000; i < 12000; ++i) {
        const double value = (test::wavSample(wav, i) - offset) / scale;
        energy += value * value;
        // The first sample has no real predecessor, so it cannot count as a crossing.
        if (i > 4000 && (previous < 0) != (value < 0))
            ++crossings;
        previous = value;
    }
    const double rms = std::sqrt(energy / 8000);
    const double meanLevel = (kLeftLevel + kRightLevel) / 2;
    // A sine with peak A has an RMS of A / √2, here 0.4 / 1.414 = 0.283. The left channel alone
    // would give 0.424 and the right 0.141, both outside the tolerance.
    EXPECT_NEAR(rms, meanLevel / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(crossings, kToneHz, 6); // two per period, over half a second
}

// Test names may not contain dots, so the container serves as the name instead of the file name.
INSTANTIATE_TEST_SUITE_P(Formats, ConvertAudioCliTest,
                         ::testing::Values(ToneRow{"tone.aac", AV_CODEC_ID_AAC, "adts", 16},
                                           ToneRow{"tone.m4a", AV_CODEC_ID_AAC, "ipod", 12},
                                           ToneRow{"tone.mp3", AV_CODEC_ID_MP3, "mp3", 8}),
                         [](const auto& info) { return std::string(info.param.container); });

TEST(ConvertAudioCliArgumentsTest, RefusesBadArgumentsAndReportsFailedConversions) {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("in.wav"));
    ASSERT_TRUE(test::writeFile(input, test::buildPcmWav(16000, 1, {0, 100, -100})));
    const QString output = dir.filePath(QStringLiteral("out.wav"));
    const QString rate = QStringLiteral("--rate");
    const QString depth = QStringLiteral("--depth");
    const QString command = QStringLiteral("convert-audio");

    struct Row {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    const Row rows[] = {
        {{command, input, output, rate, "16000", depth, "10"}, 64, "--depth takes 8, 12 or 16"},
        {{command, input, output, depth, "16"}, 64, "--rate"},
        {{command, input, output, rate, "100", depth, "16"}, 64, "--rate"},
        {{command, input, output, rate, "70000", depth, "16"}, 64, "--rate"},
        {{command, input, dir.filePath("out.mp3"), rate, "16000", depth, "16"}, 64, ".wav"},
        // A missing or unreadable input file has its own status.
        {{command, dir.filePath("none.wav"), output, rate, "16000", depth, "16"}, 65, "none.wav"},
        {{command, input, rate, "16000", depth, "16"}, 64, "missing argument"},
        {{command, input, input, rate, "16000", depth, "16"}, 64, "input file"},
    };
    for (const Row& row : rows) {
        const CliRun run = runVantrelctl(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(row.message)) << run.err.toStdString();
        // All rows but the .mp3 and same-file ones name this output path, so a file left behind by
        // one run would also fail the rows after it.
        EXPECT_FALSE(QFile::exists(output));
    }

    const QString broken = dir.filePath(QStringLiteral("broken.mp3"));
    // The file exists and its arguments are valid, so the refusal has to come from its contents.
    ASSERT_TRUE(test::writeFile(broken, QByteArray(2000, '\x11')));
    const CliRun run = runVantrelctl({command, broken, output, rate, "16000", depth, "16"});
    EXPECT_EQ(run.exitCode, 65);
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("vantrelctl: 音频转换失败: ")))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));
}

} // namespace
} // namespace vantrel::media

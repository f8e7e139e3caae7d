// Seeded fuzz loops over the GIF reader and the audio converter: valid files bent out of shape
// and files made hostile on purpose (huge claimed sizes, many frames, absurd sample rates,
// playlists, samples that are not numbers). Each input is either read or refused with a
// vantrel::Error; nothing else may escape. See tests/support/fuzz.h to run longer or replay.

#include "features/media/audio_converter.h"
#include "features/media/gif_reader.h"
#include "media/media_test_files.h"
#include "protocol/error.h"
#include "support/fuzz.h"

#include <QTemporaryDir>
#include <cstring>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace vantrel::media {
namespace {

using test::FuzzBytes;
using test::GifFrameSpec;

const std::vector<std::uint32_t> kPalette{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

Bytes bytesOf(const QByteArray& data) {
    return Bytes(data.begin(), data.end());
}

QByteArray qBytesOf(const Bytes& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

// Runs one input; a failure other than vantrel::Error fails the test with what it was.
void expectReadOrRefused(const std::function<void()>& read, std::uint64_t round) {
    try {
        read();
    } catch (const Error&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << "round " << round << " (seed " << test::fuzzSeed() << "): " << e.what();
    }
}

// A GIF whose header and frames are picked at random: sizes up to 65535, up to 40 frames,
// frames anywhere; small frames get all their pixels and may be interlaced, large ones claim
// far more pixels than their data holds.
QByteArray hostileGif(FuzzBytes& fuzz) {
    const auto side = [&fuzz] {
        return fuzz.below(4) == 0 ? int(fuzz.below(65536)) : 1 + int(fuzz.below(24));
    };
    std::vector<GifFrameSpec> frames(fuzz.below(41));
    for (GifFrameSpec& frame : frames) {
        frame.left = int(fuzz.below(8));
        frame.top = int(fuzz.below(8));
        frame.width = side();
        frame.height = side();
        const auto area = std::int64_t(frame.width) * frame.height;
        const bool whole = area <= 64;
        for (std::size_t i = whole ? std::size_t(area) : fuzz.below(64); i > 0; --i)
            frame.pixels.push_back(std::uint8_t(fuzz.below(4)));
        frame.transparentIndex = int(fuzz.below(5)) - 1;
        frame.interlaced = whole && fuzz.below(2) == 0;
    }
    return test::buildGif(side(), side(), kPalette, frames);
}

TEST(MediaFuzz, GifReaderReadsOrRefusesEveryInput) {
    FuzzBytes fuzz;
    const std::vector<Bytes> samples = {
        bytesOf(test::buildGif(
            3, 2, kPalette,
            {{0, 0, 3, 2, {0, 3, 1, 2, 0, 3}, 3, 2}, {1, 0, 2, 2, {2, 3, 3, 1}, 3, 0}})),
        bytesOf(test::buildGif(5, 11, kPalette,
                               {{0, 0, 5, 11, std::vector<std::uint8_t>(55, 1), -1, 0, true}})),
        bytesOf(test::buildGif(600, 65535, kPalette,
                               std::vector<GifFrameSpec>(40, GifFrameSpec{0, 0, 1, 1, {1}}))),
        bytesOf(test::buildGif(8, 4, kPalette,
                               std::vector<GifFrameSpec>(2000, GifFrameSpec{0, 0, 1, 1, {2}}))),
    };
    const std::uint64_t rounds = test::fuzzIterations(1000);
    for (std::uint64_t round = 0; round < rounds; ++round) {
        QByteArray gif;
        switch (fuzz.below(3)) {
        case 0:
            gif = hostileGif(fuzz);
            break;
        case 1:
            gif = qBytesOf(fuzz.mutate(samples[fuzz.below(samples.size())], 4096));
            break;
        default:
            gif = qBytesOf(fuzz.mutate(bytesOf(hostileGif(fuzz)), 4096));
            break;
        }
        const GifFrameRange range{int(fuzz.below(4)), 1 + int(fuzz.below(8))};
        expectReadOrRefused([&] { decodeGif(gif, {}, range); }, round);
    }
}

// A WAV whose format fields are picked at random, often absurd; float data may hold NaNs and
// infinities.
QByteArray hostileWav(FuzzBytes& fuzz) {
    const std::uint32_t rates[] = {0, 1, 700, 8000, 44100, 384000, 486000000, 0xFFFFFFFF};
    const std::uint32_t rate =
        fuzz.below(4) == 0 ? std::uint32_t(fuzz.random()()) : rates[fuzz.below(std::size(rates))];
    std::vector<float> samples(fuzz.below(2000));
    for (float& sample : samples) {
        switch (fuzz.below(8)) {
        case 0:
            sample = std::numeric_limits<float>::quiet_NaN();
            break;
        case 1:
            sample = std::numeric_limits<float>::infinity();
            break;
        default:
            sample = float(int(fuzz.below(2001)) - 1000) / 500.0f;
            break;
        }
    }
    QByteArray wav = test::buildFloatWav(int(rate), samples);
    if (fuzz.below(2) == 0) {
        // Rate as the 32-bit field says, channels, block size and depth as they come.
        std::memcpy(wav.data() + 24, &rate, sizeof rate);
        wav[22] = char(fuzz.byte());
        wav[32] = char(fuzz.byte());
        wav[34] = char(fuzz.byte());
        wav[20] = char(fuzz.below(2) ? 1 : fuzz.byte());
    }
    return wav;
}

TEST(MediaFuzz, AudioConverterConvertsOrRefusesEveryInput) {
    FuzzBytes fuzz;
    QTemporaryDir dir;
    ASSERT_TRUE(test::writeFile(dir.filePath(QStringLiteral("real.wav")),
                                test::buildPcmWav(16000, 1, std::vector<std::int16_t>(160, 900))));
    const std::vector<Bytes> samples = {
        bytesOf(test::buildPcmWav(44100, 2, std::vector<std::int16_t>(400, -1200))),
        bytesOf(test::buildPcmWav(8000, 1, std::vector<std::int16_t>(300, 3000))),
        bytesOf(QByteArray("ffconcat version 1.0\nfile real.wav\n")),
        bytesOf(QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nreal.wav\n")),
    };
    const QString path = dir.filePath(QStringLiteral("fuzz.wav"));
    const std::uint64_t rounds = test::fuzzIterations(300);
    for (std::uint64_t round = 0; round < rounds; ++round) {
        const QByteArray file =
            fuzz.below(2) == 0 ? hostileWav(fuzz)
                               : qBytesOf(fuzz.mutate(samples[fuzz.below(samples.size())], 8192));
        ASSERT_TRUE(test::writeFile(path, file));
        const int rate = fuzz.below(4) == 0 ? 1 + int(fuzz.below(65535)) : 16000;
        expectReadOrRefused([&] { convertAudio(path, rate, 8 + 4 * int(fuzz.below(3))); }, round);
    }
}

} // namespace
} // namespace vantrel::media

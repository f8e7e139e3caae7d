// Hostile sound files: absurd sample rates, sounds longer than a clip, playlists dressed as WAV
// files and samples that are not numbers.

#include "features/media/audio_converter.h"
#include "features/media/audio_decoder.h"
#include "media/media_test_files.h"
#include "protocol/error.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace vantrel::media {
namespace {

using test::buildPcmWav;
using test::parseWav;
using test::wavSample;
using test::wavSampleCount;

// The files here are small and named .wav, so they pass the name and size check and are refused
// later, with this prefix.
const std::string kConversionPrefix = "音频转换失败: ";

// Supplies a temporary directory for each test and one fixed target format, so that a refusal
// depends on the input file alone.
class AudioLimitsTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    // The failure text of a conversion to 16000 Hz, 16 bits; nullopt when it succeeded.
    std::optional<std::string> failureOf(const QString& path) {
        try {
            convertAudio(path, 16000, 16);
        } catch (const Error& e) {
            // The prefix is checked here for all callers, which then need to look for the detail
            // only.
            EXPECT_EQ(e.text().rfind(kConversionPrefix, 0), 0u) << e.text();
            return e.text();
        }
        return std::nullopt;
    }

    QTemporaryDir m_dir;
};

TEST_F(AudioLimitsTest, SampleRatesAndLengthsAreBounded) {
    struct Row {
        const char* name;
        int rate;
        int frames;
        const char* refusal; // nullptr: converted
    };
    // Both limits are tested on each side. The length rows use 1000 Hz to keep the files small: 60
    // × 1000 frames are exactly 60 s and pass, and one more frame is refused. The 486 MHz file has
    // a single frame, so the rate in its header is what gets it refused, not its length.
    const Row rows[] = {
        {"lowest rate", kMinInputRateHz, 100, nullptr},
        {"highest rate", kMaxInputRateHz, 100, nullptr},
        {"below the lowest", 700, 100, "sample rate 700 Hz is outside 1000-384000 Hz"},
        {"a header claiming 486 MHz", 486000000, 1, "sample rate 486000000 Hz is outside"},
        {"a whole minute", 1000, kMaxClipSeconds * 1000, nullptr},
        {"longer than a clip", 1000, kMaxClipSeconds * 1000 + 1, "longer than 60 s"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = write(
            QStringLiteral("in.wav"),
            buildPcmWav(row.rate, 1, std::vector<std::int16_t>(std::size_t(row.frames), 1000)));
        const auto failure = failureOf(path);
        // On success failureOf gives nullopt. The other branch replaces that with "converted",
        // which contains none of the expected texts and so fails with a clear message.
        if (!row.refusal)
            EXPECT_EQ(failure, std::nullopt);
        else
            EXPECT_NE(failure.value_or("converted").find(row.refusal), std::string::npos)
                << failure.value_or("converted");
    }
}

TEST_F(AudioLimitsTest, PlaylistsNamedAsSoundFilesDoNotOpenOtherFiles) {
    // The file they point at converts on its own; through them it must not be read.
    write(QStringLiteral("real.wav"), buildPcmWav(16000, 1, std::vector<std::int16_t>(1600, 800)));
    // Proves that the target is a convertible file. Without this, the refusals below could be
    // caused by a bad target rather than by the playlist.
    ASSERT_EQ(failureOf(m_dir.filePath(QStringLiteral("real.wav"))), std::nullopt);
    // One ffconcat script and one HLS playlist. Both name real.wav relative to their own
    // directory, where it does exist, so following the reference would succeed.
    const char* playlists[] = {
        "ffconcat version 1.0\nfile real.wav\n",
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nreal.wav\n#EXT-X-ENDLIST\n",
    };
    for (const char* playlist : playlists) {
        SCOPED_TRACE(playlist);
        const auto failure = failureOf(write(QStringLiteral("evil.wav"), QByteArray(playlist)));
        // The refusal has to come from opening the file. A later error would mean that the
        // playlist had been accepted as a format.
        EXPECT_NE(
            failure.value_or("converted").find("cannot open the file as WAV, MP3, AAC or M4A"),
            std::string::npos)
            << failure.value_or("converted");
    }
}

TEST_F(AudioLimitsTest, SamplesThatAreNotNumbersBecomeSilence) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    std::vector<float> samples(400, 0.0f);
    // Works in groups of three: a NaN, an infinity and an untouched zero. The sign follows the
    // index, so 101 gets minus and 104 gets plus infinity. The last group starts at 298, which
    // keeps the writes below 300 and leaves plain silence on both sides.
    for (std::size_t i = 100; i < 300; i += 3) {
        samples[i] = nan;
        samples[i + 1] = i % 2 ? infinity : -infinity;
    }
    const QString path = write(QStringLiteral("nan.wav"), test::buildFloatWav(16000, samples));
    // Input and output rates are equal, so the length must stay at 400 samples. Bad values have to
    // be replaced, not dropped.
    const auto wav = parseWav(convertAudio(path, 16000, 16));
    ASSERT_TRUE(wav.valid);
    ASSERT_EQ(wavSampleCount(wav), samples.size());
    // Silence plus at most the dither's one and a half steps.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_LE(std::abs(wavSample(wav, i)), 2) << i;
}

} // namespace
} // namespace vantrel::media

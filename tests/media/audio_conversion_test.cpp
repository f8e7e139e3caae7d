/*
 * Pins the conversion of a sound file into the mono WAV a keyboard takes, first in parts and then
 * as a whole. convertAudio runs the file check, decoding, mixing to one channel, resampling and
 * writing at the requested depth. The early tests call the check, the mixer and the resampler
 * directly. The fixture tests write real files, convert them and parse the result, comparing it
 * with levels worked out by hand.
 */
#include "features/media/audio_converter.h"
#include "features/media/audio_decoder.h"
#include "features/media/audio_file_check.h"
#include "features/media/audio_resampler.h"
#include "media/media_test_files.h"
#include "protocol/error.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vantrel::media {
namespace {

using test::buildPcmWav;
using test::parseWav;
using test::wavSample;
using test::wavSampleCount;

// These two texts stand alone, while failures after the file check carry the prefix below followed
// by a detail.
const std::string kTooLarge = "文件大小超过限制: 10MB";
const std::string kUnsupported = "不支持的文件格式";
const std::string kConversionPrefix = "音频转换失败: ";

// Turns the outcome into a value, nullopt for an accepted file, so one table can hold both
// results. An exception of another type is not caught and fails the test.
std::optional<std::string> checkFailure(const QString& name, qint64 size, const QString& type) {
    try {
        checkAudioFile(name, size, type);
        return std::nullopt;
    } catch (const Error& e) {
        return e.text();
    }
}

TEST(AudioFileCheckTest, RefusesLargeFilesAndUnknownFormats) {
    struct Row {
        const char* name;
        qint64 size;
        const char* type;
        std::optional<std::string> failure;
    };
    const qint64 mib = 1024 * 1024;
    // Either a known extension, in any case, or a known type is enough. Just the last extension
    // counts, so "clip.wav.bak" is refused. Exactly 10 MiB still passes. big.ogg breaks both rules
    // and reports its size, which shows that size is checked first.
    const Row rows[] = {
        {"clip.wav", 1000, "", std::nullopt},
        {"CLIP.MP3", 1000, "", std::nullopt},
        {"song.Aac", 1000, "", std::nullopt},
        {"voice.m4a", 1000, "audio/mp4", std::nullopt},
        {"no-extension", 1000, "audio/mpeg", std::nullopt},
        {"no-extension", 1000, "audio/wav", std::nullopt},
        {"tune.ogg", 1000, "audio/ogg", kUnsupported},
        {"notes.txt", 1000, "text/plain", kUnsupported},
        {"clip.wav.bak", 1000, "", kUnsupported},
        {"exactly.wav", 10 * mib, "audio/wav", std::nullopt},
        {"big.wav", 12 * mib, "audio/wav", kTooLarge},
        {"big.ogg", 10 * mib + 1, "audio/ogg", kTooLarge},
    };
    for (const Row& row : rows)
        EXPECT_EQ(checkFailure(QString::fromUtf8(row.name), row.size, QString::fromUtf8(row.type)),
                  row.failure)
            << row.name;
}

TEST(AudioResamplerTest, OutputLengthIsTheRoundedRatio) {
    struct Row {
        std::size_t input;
        int from;
        int to;
        std::size_t length;
    };
    // The length is input × to / from, rounded with halves going up: 1001 × 16000 / 32000 = 500.5
    // gives 501. Truncation would turn 7 × 2 / 3 = 4.67 into 4 instead of 5.
    const Row rows[] = {
        {44100, 44100, 16000, 16000},
        {1000, 44100, 16000, 363}, // 362.81
        {1001, 32000, 16000, 501}, // 500.5 rounds up
        {999, 32000, 16000, 500},  // 499.5 rounds up
        {7, 3, 2, 5},              // 4.67
        {10, 8000, 16000, 20},
        {0, 8000, 16000, 0},
        {123, 16000, 16000, 123},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(resampledLength(row.input, row.from, row.to), row.length)
            << row.input << " at " << row.from << " → " << row.to;
        const std::vector<float> input(row.input, 0.25f);
        // The resampler must return exactly the length promised by resampledLength, including none
        // for empty input.
        EXPECT_EQ(resample(input, row.from, row.to).size(), row.length);
    }
}

TEST(AudioResamplerTest, KeepsASteadyLevelAndMixesChannelsToTheirMean) {
    // Samples are interleaved, left then right, so 1600 values make 800 frames. The mean of 0.6
    // and -0.2 is 0.2.
    DecodedAudio stereo{8000, 2, {}};
    for (int i = 0; i < 800; ++i) {
        stereo.samples.push_back(0.6f);
        stereo.samples.push_back(-0.2f);
    }
    const std::vector<float> mono = mixToMono(stereo);
    ASSERT_EQ(mono.size(), 800u);
    EXPECT_FLOAT_EQ(mono[0], 0.2f);
    EXPECT_FLOAT_EQ(mono[799], 0.2f);

    const std::vector<float> up = resample(mono, 8000, 22050);
    // 800 × 22050 / 8000 = 2205. An ASSERT, because the loop below indexes into the result.
    ASSERT_EQ(up.size(), 2205u);
    // Away from the edges the filter passes a constant through unchanged.
    for (std::size_t i = 200; i < 2000; ++i)
        ASSERT_NEAR(up[i], 0.2f, 1e-3) << i;
}

// Gives each test its own temporary directory, which is deleted together with the fixture.
class AudioConversionTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_F(AudioConversionTest, ConvertsAWavFileToMonoAtTheKeyboardsRate) {
    struct Row {
        int fromRate;
        int channels;
        int frames;
        int toRate;
        int depth;
        std::size_t samples;
    };
    // The rows cover both channel counts, rates going down, up and unchanged, and the three
    // depths. The sample counts follow the rounding rule above, such as 441 × 48000 / 22050 = 960.
    const Row rows[] = {
        {32000, 1, 1001, 16000, 16, 501},
        {44100, 2, 1000, 16000, 12, 363},
        {8000, 2, 333, 8000, 8, 333},
        {22050, 1, 441, 48000, 16, 960},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fromRate);
        // Left at +0.5, right at −0.25 (mono files carry only the first): the mean is steady.
        std::vector<std::int16_t> samples;
        for (int i = 0; i < row.frames; ++i) {
            // Full scale is 32768, so 16384 is +0.5 and -8192 is -0.25.
            samples.push_back(16384);
            if (row.channels == 2)
                samples.push_back(-8192);
        }
        const QString path =
            write(QStringLiteral("in.wav"), buildPcmWav(row.fromRate, row.channels, samples));
        const auto wav = parseWav(convertAudio(path, row.toRate, row.depth));
        ASSERT_TRUE(wav.valid);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.sampleRate, std::uint32_t(row.toRate));
        EXPECT_EQ(wav.bitsPerSample, row.depth);
        ASSERT_EQ(wavSampleCount(wav), row.samples);

        // Stereo averages to (0.5 - 0.25) / 2 = 0.125. Output at 16 bits is signed, so 0.5 becomes
        // 16383.5. The lower depths are unsigned with silence at mid-scale: 0.125 becomes 2303.4
        // at 12 bits and 143.4 at 8 bits.
        const double level = row.channels == 2 ? 0.125 : 0.5;
        const double expected = row.depth == 16   ? level * 32767
                                : row.depth == 12 ? (level + 1) * 2047.5
                                                  : (level + 1) * 127.5;
        // The middle sample lies away from the edges, where the resampling filter lacks
        // neighbours. The tolerance of 2 leaves room for rounding and dither.
        const std::size_t middle = row.samples / 2;
        EXPECT_NEAR(wavSample(wav, middle), expected, 2.0);
    }
}

TEST_F(AudioConversionTest, FailuresCarryTheUsersTexts) {
    const auto failureOf = [&](const QString& path) -> std::string {
        try {
            convertAudio(path, 16000, 16);
        } catch (const Error& e) {
            return e.text();
        }
        // Returned when nothing was thrown, so a comparison fails with a readable text.
        return "no failure";
    };
    const QString garbage = write(QStringLiteral("noise.wav"), QByteArray(4000, '\x5A'));
    // The name passes the file check, so the failure comes later and has the prefix. rfind with
    // position 0 tests for "starts with", and the size check below demands some detail after it.
    EXPECT_EQ(failureOf(garbage).rfind(kConversionPrefix, 0), 0u) << failureOf(garbage);
    EXPECT_GT(failureOf(garbage).size(), kConversionPrefix.size());

    const QString text = write(QStringLiteral("notes.txt"), QByteArray("just some words\n"));
    EXPECT_EQ(failureOf(text), kUnsupported);

    // Zero bytes will do, as the size is refused before the contents matter.
    const QString large = write(QStringLiteral("large.wav"), QByteArray(12 * 1024 * 1024, '\0'));
    EXPECT_EQ(failureOf(large), kTooLarge);

    // A valid file, so the rate of 0 is the one thing left to refuse.
    const QString fine = write(QStringLiteral("fine.wav"), buildPcmWav(16000, 1, {0, 0, 0}));
    try {
        convertAudio(fine, 0, 16);
        // Reached only if convertAudio did not throw.
        ADD_FAILURE() << "a rate of 0 was taken";
    } catch (const Error& e) {
        EXPECT_EQ(e.text().rfind(kConversionPrefix, 0), 0u) << e.text();
    }
}

} // namespace
} // namespace vantrel::media

/*
 * Checks the mono PCM encoder first in parts (header bytes, soft clip, quantiser, dither) and then
 * as whole files, which encodeWav writes and parseWav reads back. The sample values expected from
 * whole files include the dither. They hold only if each encodeWav call starts the generator from
 * the same state and draws one value per sample in order, so a change to the recurrence or to the
 * number of draws shows up here.
 */
#include "features/media/wav_encoder.h"
#include "media/media_test_files.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace vantrel::media {
namespace {

using test::parseWav;
using test::wavSample;

// The requested depth and the depth written in the header are separate because unsupported depths
// fall back: 10 and 24 are both written as 16 bits with 2-byte samples.
struct HeaderRow {
    int requestedDepth;
    int bitsField;
    int blockAlign;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of HeaderRow;
// without it a failing row prints as raw bytes.
void PrintTo(const HeaderRow& row, std::ostream* os) {
    *os << row.requestedDepth << " bits";
}

class WavHeaderTest : public ::testing::TestWithParam<HeaderRow> {};

TEST_P(WavHeaderTest, DescribesMonoPcmAtTheDepth) {
    const HeaderRow row = GetParam();
    const std::vector<float> samples(5, 0.0f);
    const QByteArray wav = encodeWav(samples, 16000, row.requestedDepth);

    // Five mono samples at 12 bits take two bytes each, so the data is 10 bytes and the RIFF size
    // below is 46.
    const std::uint32_t dataBytes = 5 * std::uint32_t(row.blockAlign);
    ASSERT_EQ(wav.size(), kWavHeaderBytes + qsizetype(dataBytes));
    EXPECT_EQ(wav.left(kWavHeaderBytes), wavHeader(16000, row.requestedDepth, dataBytes));
    const auto parsed = parseWav(wav);
    ASSERT_TRUE(parsed.valid);
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 gives 36, plus
    // the data.
    EXPECT_EQ(parsed.riffSize, 36 + dataBytes);
    EXPECT_EQ(parsed.format, 1);
    EXPECT_EQ(parsed.channels, 1);
    EXPECT_EQ(parsed.sampleRate, 16000u);
    EXPECT_EQ(parsed.byteRate, 16000u * std::uint32_t(row.blockAlign));
    EXPECT_EQ(parsed.blockAlign, row.blockAlign);
    EXPECT_EQ(parsed.bitsPerSample, row.bitsField);
    EXPECT_EQ(parsed.dataBytes, dataBytes);
}

INSTANTIATE_TEST_SUITE_P(Depths, WavHeaderTest,
                         ::testing::Values(HeaderRow{8, 8, 1}, HeaderRow{12, 12, 2},
                                           HeaderRow{16, 16, 2}, HeaderRow{10, 16, 2},
                                           HeaderRow{24, 16, 2}));

TEST(WavEncoderTest, TwelveBitHeaderBytes) {
    // Numbers are little-endian: 36 + 64000 is 64036, or 0xFA24, and appears as 24 fa 00 00.
    const QByteArray header = wavHeader(16000, 12, 64000);
    const QByteArray expected = QByteArray::fromHex("52494646"   // RIFF
                                                    "24fa0000"   // 36 + 64000
                                                    "57415645"   // WAVE
                                                    "666d7420"   // "fmt "
                                                    "10000000"   // 16
                                                    "0100"       // PCM
                                                    "0100"       // mono
                                                    "803e0000"   // 16000
                                                    "007d0000"   // 32000 bytes per second
                                                    "0200"       // 2 bytes per sample
                                                    "0c00"       // 12 bits
                                                    "64617461"   // data
                                                    "00fa0000"); // 64000
    EXPECT_EQ(header.toHex(), expected.toHex());
}

// Expected values worked out by hand from the generator's recurrence (first states 12345,
// 1406932606, 654583775, 1449466924, ...).
struct SilenceRow {
    int depth;
    std::vector<int> values;
};

// At 8 and 12 bits zero falls on a half, 127.5 or 2047.5, so the sign of the dither decides the
// result: −1.0 step gives 2047 and +0.15 step gives 2048. At 16 bits zero is a whole value, and
// only a dither beyond half a step, such as the first, moves it.
TEST(WavEncoderTest, SilenceIsTheMidpointPlusDither) {
    const std::vector<SilenceRow> rows{
        {12, {2047, 2047, 2047, 2048, 2047, 2047, 2047, 2048}},
        {16, {-1, 0, 0, 0, -1, 0, 0, 0}},
        {8, {127, 127, 127, 128, 127, 127, 127, 128}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.depth);
        const std::vector<float> silence(row.values.size(), 0.0f);
        const auto parsed = parseWav(encodeWav(silence, 8000, row.depth));
        ASSERT_TRUE(parsed.valid);
        for (std::size_t i = 0; i < row.values.size(); ++i)
            EXPECT_EQ(wavSample(parsed, i), row.values[i]) << "sample " << i;
    }
    // Without dither, silence at 12 bits is 2048: bytes 0x00, 0x08.
    EXPECT_EQ(quantise(0.0, 12), 0x0800);
}

TEST(WavEncoderTest, FullScaleSampleIsSoftClipped) {
    // tanh(0.5) is about 0.4621, so full scale becomes 0.95 + 0.0231 = 0.9731, and times 32767
    // that is 31885.76, which rounds to 31886.
    const double clipped = 0.95 + 0.05 * std::tanh(0.5);
    EXPECT_NEAR(softClip(1.0), 0.9731, 1e-4);
    EXPECT_DOUBLE_EQ(softClip(1.0), clipped);
    EXPECT_DOUBLE_EQ(softClip(-1.0), -clipped);
    EXPECT_DOUBLE_EQ(softClip(0.95), 0.95);
    EXPECT_DOUBLE_EQ(softClip(-0.5), -0.5);
    EXPECT_LT(softClip(1.2), 1.0);
    // Far above full scale the curve may round to exactly 1.0 in a double, so this bound is not
    // strict.
    EXPECT_LE(softClip(5.0), 1.0);
    EXPECT_EQ(quantise(softClip(1.0), 16), 31886);
    EXPECT_EQ(quantise(softClip(-1.0), 16), -31886);

    const std::vector<float> samples{1.0f, 1.0f, -1.0f};
    const auto parsed = parseWav(encodeWav(samples, 8000, 16));
    ASSERT_TRUE(parsed.valid);
    EXPECT_EQ(wavSample(parsed, 0), 31885); // the first dither value is almost −1 step
    EXPECT_EQ(wavSample(parsed, 1), 31886);
    EXPECT_EQ(wavSample(parsed, 2), -31886);
}

TEST(WavEncoderTest, QuantisationRoundsHalfUpAndClamps) {
    struct Row {
        double sample;
        int depth;
        int value;
    };
    // Depths 8 and 12 map −1 to 1 onto 0 to 255 or 4095. Depth 16 scales by 32767 on both sides,
    // so −1.0 gives −32767 and only clamped input such as −2.0 reaches −32768. Depth 10 is treated
    // as 16.
    const Row rows[] = {
        {0.0, 8, 128},
        {-1.0, 8, 0},
        {1.0, 8, 255},
        {2.0, 8, 255},
        {-2.0, 8, 0},
        {0.0, 12, 2048},
        {-1.0, 12, 0},
        {1.0, 12, 4095},
        {1.5, 12, 4095},
        {-1.5, 12, 0},
        {0.0, 16, 0},
        {1.0, 16, 32767},
        {-1.0, 16, -32767},
        {-2.0, 16, -32768},
        {2.0, 16, 32767},
        // Halves go up, also below zero: ±16383.5.
        {0.5, 16, 16384},
        {-0.5, 16, -16383},
        {0.5, 10, 16384},
    };
    for (const Row& row : rows)
        EXPECT_EQ(quantise(row.sample, row.depth), row.value)
            << row.sample << " at " << row.depth << " bits";
}

TEST(WavEncoderTest, DitherIsDeterministicAndSmall) {
    for (const int depth : {8, 12, 16}) {
        SCOPED_TRACE(depth);
        DitherGenerator a(depth), b(depth), seeded(depth, 42), sameSeed(depth, 42);
        // One quantisation step of the −1 to 1 range, for example 2^−15 at 16 bits.
        const double step = std::ldexp(1.0, -(depth - 1));
        bool differs = false;
        for (int i = 0; i < 1000; ++i) {
            const double value = a.next();
            EXPECT_EQ(value, b.next());
            const double other = seeded.next();
            EXPECT_EQ(other, sameSeed.next());
            // One differing value is enough to show that the seed argument has an effect.
            differs = differs || other != value;
            // The noise is at most one step and half of the previous noise adds at most half a
            // step, hence 1.5.
            EXPECT_LE(std::fabs(value), 1.5 * step);
        }
        EXPECT_TRUE(differs);
    }
    // The first value from state 0: state 12345, noise (2 × 12345 / (2^31 − 1) − 1) × 2^−15,
    // nothing from a previous sample yet; the second adds half of the first noise.
    DitherGenerator generator(16);
    const double first = (2.0 * 12345 / 2147483647.0 - 1.0) / 32768.0;
    const double second = (2.0 * 1406932606 / 2147483647.0 - 1.0) / 32768.0;
    EXPECT_DOUBLE_EQ(generator.next(), first);
    EXPECT_DOUBLE_EQ(generator.next(), second + 0.5 * first);
}

} // namespace
} // namespace vantrel::media

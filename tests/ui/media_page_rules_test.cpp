// The voice and screen pages' rules without widgets: key capture, size texts, the clip numbers
// each list offers, clip samples, the frames to send and the crop box.

#include "ui/screen/screen_rules.h"
#include "ui/voice/voice_rules.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace vantrel::ui;

namespace {

TEST(VoiceRules, KeyCaptureUsesTheKeyboardsCodesWhereTheyDiffer) {
    struct Case {
        int legacy;
        int code;
    };
    // The inputs 92, 93, 145 and 9999 come back as they went in, so a code without a different
    // value on the keyboard is passed on, not refused.
    for (const Case c : {Case{33, 157}, Case{34, 174}, Case{19, 4279}, Case{20, 130}, Case{192, 52},
                         Case{92, 92}, Case{93, 93}, Case{145, 145},
                         Case{65, 4} /* A, from the host key table */, Case{9999, 9999}})
        EXPECT_EQ(voice::captureKeyCode(c.legacy), c.code) << c.legacy;
}

TEST(VoiceRules, SizeTexts) {
    EXPECT_EQ(voice::fileSizeText(0), "0 B");
    EXPECT_EQ(voice::fileSizeText(512), "512 B");
    EXPECT_EQ(voice::fileSizeText(1536), "1.5 KB");
    EXPECT_EQ(voice::fileSizeText(1024 * 1024), "1 MB");
    // 10 MB is 10/1024 of a GB, about 0.0098, so 3.0098 rounds to 3.01. The qint64 keeps the
    // product from overflowing an int.
    EXPECT_EQ(voice::fileSizeText(qint64(3) * 1024 * 1024 * 1024 + 1024 * 1024 * 10), "3.01 GB");
}

TEST(VoiceRules, TheListReadsEveryNumberTheSlotDialogAllButTheLast) {
    EXPECT_EQ(voice::clipListNumbers(9), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(voice::uploadSlotNumbers(9), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // With a highest number of 0 the list still has number 0 to read, but the slot dialog has
    // nothing to offer.
    EXPECT_TRUE(voice::uploadSlotNumbers(0).isEmpty());
}

TEST(VoiceRules, VolumeStepsStayWithinTheRange) {
    EXPECT_EQ(voice::steppedVolume(30, 1), 40);
    // One step is 10 points, so 95 would reach 105 and is held at 100; below, 5 would reach -5 and
    // is held at 0.
    EXPECT_EQ(voice::steppedVolume(95, 1), 100);
    EXPECT_EQ(voice::steppedVolume(5, -1), 0);
}

// Builds a 44-byte header with just the RIFF mark, the sample rate at offset 24 and the bit depth
// at offset 34. The data size field stays zero, so the samples must be found from the length of
// the bytes.
QByteArray wavOf(int bits, const QByteArray& data) {
    QByteArray wav(44, '\0');
    wav.replace(0, 4, "RIFF");
    qToLittleEndian<quint32>(16000, wav.data() + 24);
    qToLittleEndian<quint16>(quint16(bits), wav.data() + 34);
    return wav + data;
}

TEST(VoiceRules, ClipSamplesByDepth) {
    const auto s16 = voice::clipSamplesOf(wavOf(16, QByteArray::fromHex("0080ff7f0000")));
    EXPECT_EQ(s16.sampleRate, 16000);
    ASSERT_EQ(s16.samples.size(), 3u);
    // Little-endian 00 80 is -32768, the full negative range. The next sample is 32767, a hair
    // short of 1, hence the tolerance.
    EXPECT_FLOAT_EQ(s16.samples[0], -1.0f);
    EXPECT_NEAR(s16.samples[1], 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(s16.samples[2], 0.0f);
    // 12-bit samples take two bytes and are unsigned: 0x0800 is 2048, the middle of 0 to 4095,
    // which is silence.
    const auto s12 = voice::clipSamplesOf(wavOf(12, QByteArray::fromHex("0008")));
    ASSERT_EQ(s12.samples.size(), 1u);
    EXPECT_NEAR(s12.samples[0], 0.0f, 1e-3);
    const auto s8 = voice::clipSamplesOf(wavOf(8, QByteArray::fromHex("00ff")));
    ASSERT_EQ(s8.samples.size(), 2u);
    EXPECT_FLOAT_EQ(s8.samples[0], -1.0f);
    // Input shorter than the header, or of a depth not handled, gives no samples.
    EXPECT_TRUE(voice::clipSamplesOf(QByteArray("RIFF")).samples.empty());
    EXPECT_TRUE(voice::clipSamplesOf(wavOf(24, QByteArray(6, '\0'))).samples.empty());
}

TEST(ScreenRules, FramesToSendStopAtTheLimitAndTheLastFrame) {
    // 100 frames, a limit of 75, the frame shown as 31 selected: frames 31 to 100.
    const screen::FrameSpan span = screen::framesToSend(100, 30, 75);
    // Indexes count from 0: min(75, 100 - 30) = 70 frames, ending at 30 + 70 - 1 = 99.
    EXPECT_EQ(span.first, 30);
    EXPECT_EQ(span.count, 70);
    EXPECT_EQ(span.last(), 99);
    EXPECT_EQ(screen::framesToSend(100, 0, 75).count, 75);
    EXPECT_EQ(screen::framesToSend(100, 99, 75).count, 1);
    EXPECT_EQ(screen::framesToSend(0, 0, 75).count, 0);
    // An index of -1, no frame selected, sends nothing.
    EXPECT_EQ(screen::framesToSend(10, -1, 75).count, 0);
}

TEST(ScreenRules, TheCropBoxStartsCentredAndStaysInsideThePicture) {
    const QSize picture(700, 400);
    const QSize screenSize(320, 172);
    const QRect box = screen::centredCropBox(picture, screenSize);
    EXPECT_EQ(box, QRect(190, 114, 320, 172));
    // Each axis is limited by itself: x stops at 0 while y still moves from 114 to 119. The far
    // limits are 700 - 320 = 380 and 400 - 172 = 228.
    EXPECT_EQ(screen::movedCropBox(box, {-1000, 5}, picture), QRect(0, 119, 320, 172));
    EXPECT_EQ(screen::movedCropBox(box, {1000, 1000}, picture), QRect(380, 228, 320, 172));
    const QRect grown = screen::resizedCropBox(box, 10000, screenSize, picture);
    EXPECT_LE(grown.height(), 400);
    EXPECT_TRUE(QRect(QPoint(), picture).contains(grown));
    // Shrinking stops at a width of 80.
    EXPECT_EQ(screen::resizedCropBox(box, -10000, screenSize, picture).width(), 80);
    const QImage cut = screen::cropFrame(QImage(picture, QImage::Format_ARGB32), grown, screenSize);
    EXPECT_EQ(cut.size(), screenSize);
}

} // namespace

// screen … and voice … against vantrel-sim over a socket: an animated GIF and a WAV file made
// here byte by byte go to the virtual keyboard, and the keyboard's answers come back as text.

#include "support/cli_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace vantrel::test;

namespace {

using ByteList = std::vector<std::uint8_t>;

// Low byte first, as both GIF and WAV store numbers: 600 becomes 58 02. Bits above the lowest 16
// are dropped.
void putLe16(ByteList& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Writes the low half first, then the high one. Masking and shifting keep both halves within
// 0-65535, so the casts to int lose nothing: 16000 becomes 80 3e 00 00.
void putLe32(ByteList& out, std::uint32_t value) {
    putLe16(out, static_cast<int>(value & 0xFFFF));
    putLe16(out, static_cast<int>(value >> 16));
}

// The closing zero of the string is not written; the formats expect their markers bare.
void putText(ByteList& out, const char* text) {
    for (; *text; ++text)
        out.push_back(static_cast<std::uint8_t>(*text));
}

// LZW codes packed least significant bit first, as GIF image data is.
class BitWriter {
public:
    // Takes the code from its lowest bit up and fills each byte from its lowest bit up, so a code
    // may straddle two bytes. The 3-bit codes 4, 2, 2 give 0x94 as the first byte, and the last
    // bit of the second 2 opens the next byte.
    void put(int code, int width) {
        for (int bit = 0; bit < width; ++bit) {
            // The current byte is full: start a new one of zeros, since only set bits are written
            // below.
            if (m_used == 8) {
                m_bytes.push_back(0);
                m_used = 0;
            }
            if (m_bytes.empty()) {
                m_bytes.push_back(0);
                m_used = 0;
            }
            if ((code >> bit) & 1)
                m_bytes.back() = static_cast<std::uint8_t>(m_bytes.back() | (1 << m_used));
            ++m_used;
        }
    }
    // Needs no flush: bits not yet used in the last byte are already zero.
    const ByteList& bytes() const { return m_bytes; }

private:
    // Its last element is the byte being filled.
    ByteList m_bytes;
    // Bits taken in the last byte. Starting at 8 makes the first bit written append a byte.
    int m_used = 8;
};

// A GIF89a of full-canvas frames, each filled with one colour of a four-colour table. The image
// data is stored without compression: a clear code after every two pixels keeps the codes 3 bits
// wide.
ByteList gifOf(int width, int height, const std::vector<int>& frameColours) {
    // Two bits number the four colours 0-3; the clear and end codes take the next two numbers, 4
    // and 5, so codes start out 3 bits wide.
    constexpr int kMinCodeSize = 2;
    constexpr int kClear = 4;
    constexpr int kEnd = 5;
    constexpr int kCodeWidth = 3;
    ByteList out;
    putText(out, "GIF89a");
    putLe16(out, width);
    putLe16(out, height);
    // The low three bits of 0x91 hold 1, which means 2 to the power of 1 + 1, or 4, table entries.
    // The colour row below must keep that length.
    out.insert(out.end(), {0x91, 0, 0}); // global table of 4 colours
    // Red, green, blue and orange; frameColours holds indexes into this row, so 2 is a blue frame.
    out.insert(out.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 128, 16});
    for (int colour : frameColours) {
        // The delay is the 10, in hundredths of a second, low byte first.
        out.insert(out.end(), {0x21, 0xF9, 4, 0, 10, 0, 0, 0}); // 100 ms, nothing transparent
        out.push_back(0x2C);
        putLe16(out, 0);
        putLe16(out, 0);
        putLe16(out, width);
        putLe16(out, height);
        // No colour table of its own and no interlacing: the frame uses the global table, rows in
        // order.
        out.push_back(0);
        out.push_back(kMinCodeSize);
        BitWriter bits;
        for (int pixel = 0; pixel < width * height; ++pixel) {
            // A decoder adds one table entry for the second pixel after a clear, number 6. Longer
            // runs would fill the table up to 7 and move it on to 4-bit codes, which this writer
            // never produces.
            if (pixel % 2 == 0)
                bits.put(kClear, kCodeWidth);
            bits.put(colour, kCodeWidth);
        }
        bits.put(kEnd, kCodeWidth);
        const ByteList& data = bits.bytes();
        // A length byte can say at most 255, so the data is cut into blocks. A 240 x 135 frame has
        // 32400 pixel codes, 16200 clears and one end code, 145803 bits or 18226 bytes: 71 full
        // blocks and one of 121.
        for (std::size_t at = 0; at < data.size(); at += 255) {
            const std::size_t length = std::min<std::size_t>(255, data.size() - at);
            out.push_back(static_cast<std::uint8_t>(length));
            out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        // A block of length zero ends the frame's data.
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

// A mono 16-bit PCM WAV of a 440 Hz tone.
ByteList wavTone(int sampleRate, int samples) {
    ByteList out;
    const auto dataBytes = static_cast<std::uint32_t>(samples * 2);
    putText(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: of the 44 header bytes 36 are counted, plus
    // the samples.
    putLe32(out, 36 + dataBytes);
    putText(out, "WAVEfmt ");
    putLe32(out, 16);
    putLe16(out, 1); // PCM
    putLe16(out, 1); // mono
    putLe32(out, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second, then below it bytes per sample frame and bits per sample; all three must
    // agree with mono 16-bit data.
    putLe32(out, static_cast<std::uint32_t>(sampleRate * 2));
    putLe16(out, 2);
    putLe16(out, 16);
    putText(out, "data");
    putLe32(out, dataBytes);
    // The mask turns negative samples into their 16-bit two's complement form, so -1 is written as
    // ff ff. The peak of 12000 stays well inside the 16-bit range.
    for (int i = 0; i < samples; ++i)
        putLe16(out,
                static_cast<int>(std::lround(12000 * std::sin(2 * M_PI * 440.0 * i / sampleRate))) &
                    0xFFFF);
    return out;
}

// Gives each test a fresh simulated keyboard and a temporary folder. The commands in one test are
// separate processes that reach the same keyboard through its socket, so what one uploads the next
// can list, play or delete.
class ScreenVoiceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a keyboard.
        ASSERT_TRUE(sim.started());
        ASSERT_TRUE(dir.isValid());
    }

    // The file is closed when this returns, so the bytes are on disk before a command gets the
    // path. The check on open is not fatal because a fatal one cannot be used in a function that
    // returns a value.
    QString write(const QString& name, const ByteList& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }

    CliRun run(QStringList arguments) {
        return runVantrelctl(QStringList{"--device", "socket:" + sim.socketPath()} + arguments);
    }

    // A failed command is recorded but its output is still parsed; output that is not JSON gives
    // an empty document, whose fields then read as 0 or empty. Look at the exit code message first
    // when such checks fail.
    QJsonDocument runJson(const QStringList& arguments) {
        const CliRun result = run(QStringList{"--json"} + arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8());
    }

    SimServer sim;
    QTemporaryDir dir;
};

TEST_F(ScreenVoiceCommands, AnimationGoesToItsSlot) {
    const QString gif = write("three.gif", gifOf(240, 135, {0, 1, 2}));

    const CliRun info = run({"screen", "info"});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains("240 x 135 pixels")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("up to 64")) << info.out.toStdString();

    // Only the third (blue) frame, into the second slot: the start names slot index 1, one
    // frame of 64800 bytes; 1171 chunks follow, the first carrying blue pixels (00 1f).
    const CliRun one = run({"--trace", "screen", "upload", gif, "--slot", "2", "--start", "3"});
    ASSERT_EQ(one.exitCode, 0) << one.err.right(2000).toStdString();
    EXPECT_TRUE(one.out.contains("Wrote frames 3-3 of 3 (240 x 135) to slot 2."))
        << one.out.toStdString();
    // 20 fd 00 00 is 0xfd20, or 64800: 240 x 135 pixels of two bytes.
    EXPECT_TRUE(one.err.contains("-> [0] 0c 04 01 01 20 fd 00 00"));
    // The frame is filled up with ff to 65536 bytes. Chunks carry 56 bytes (38 00): 1170 of them
    // cover 65520, and one more takes the last 16 at offset 0xfff0.
    EXPECT_EQ(one.err.count("-> [0] 0c 03 "), 1171);
    EXPECT_TRUE(one.err.contains("-> [0] 0c 03 00 00 00 00 38 00 00 1f 00 1f"));
    EXPECT_TRUE(one.err.contains("-> [0] 0c 03 f0 ff 00 00 10 00 ff ff"));

    // All three into the first slot; plain progress lines when the error stream is no terminal.
    const CliRun all = run({"screen", "upload", gif});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_TRUE(all.err.contains("frame 3/3 100%")) << all.err.toStdString();
    // No --slot is given, so this also pins slot 1 as the default. frameBytes is the size of one
    // frame, not of all three.
    const auto json = runJson({"screen", "upload", gif}).object();
    EXPECT_EQ(json["slot"].toInt(), 1);
    EXPECT_EQ(json["frames"].toInt(), 3);
    EXPECT_EQ(json["frameBytes"].toInt(), 64800);

    const CliRun boot = run({"screen", "boot", "2"});
    ASSERT_EQ(boot.exitCode, 0) << boot.err.toStdString();
    EXPECT_TRUE(boot.out.contains("Slot 2 is now the boot image."));
}

// Refusals end with 64 for a bad command line (nothing sent), 65 for a file the command cannot
// take, and 1 for a value the keyboard turns out not to have once it was asked.
struct RefusalCase {
    QStringList arguments;
    // Depends on where the refusal happens, so the table gives it per row.
    int exitCode;
    const char* says;
};

TEST_F(ScreenVoiceCommands, ScreenRefusesBadInputBeforeWriting) {
    const QString gif = write("one.gif", gifOf(240, 135, {3}));
    const QString small = write("small.gif", gifOf(100, 100, {0}));
    // Forty rows of 600 pixels on a canvas that claims to be 65535 rows tall: small on disk,
    // gigabytes once composed.
    ByteList tallCanvas = gifOf(600, 1, std::vector<int>(40, 0));
    // Bytes 8 and 9 are the canvas height, after the 6-byte signature and the 2-byte width. The
    // frames keep their own height of 1.
    tallCanvas[8] = tallCanvas[9] = 0xFF;
    const QString tall = write("tall.gif", tallCanvas);
    const QString wav = write("tone.wav", wavTone(8000, 800));
    const std::vector<RefusalCase> cases = {
        {{"screen", "upload", dir.filePath("missing.gif")}, 65, "no such file"},
        {{"screen", "upload", wav}, 65, "not a GIF"},
        {{"screen", "upload", small}, 65, "GIF resolution does not meet requirements"},
        {{"screen", "upload", tall}, 65, "the GIF is too large to decode"},
        {{"screen", "upload", gif, "--start", "2"}, 65, "--start 2 is past the last one"},
        {{"screen", "upload", gif, "--slot", "3"}, 1, "2 image slot(s)"},
        {{"screen", "upload", gif, "--slot", "0"}, 64, "--slot"},
        {{"screen", "boot", "3"}, 1, "there is no slot 3"},
        {{"screen", "boot"}, 64, "missing argument"},
    };
    for (const auto& c : cases) {
        const CliRun result = run(QStringList{"--trace"} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
        // 0c 04 opens an upload. Other reports are allowed, because slot 3 can only be refused
        // after the keyboard has told how many slots it has.
        EXPECT_FALSE(result.err.contains("-> [0] 0c 04")) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(ScreenVoiceCommands, ClipsAndKeyMappings) {
    // A quarter of a second at 8000 Hz: 2000 samples, 4000 at the keyboard's 16000 Hz.
    const QString tone = write("tone.wav", wavTone(8000, 2000));
    const auto stored = runJson({"voice", "upload", tone, "--slot", "3"}).object();
    EXPECT_EQ(stored["number"].toInt(), 3);
    // A 44-byte header and 4000 samples of two bytes, 8044 in all, which the list must repeat
    // below.
    EXPECT_EQ(stored["size"].toInt(), 44 + 2 * 4000);
    EXPECT_EQ(stored["sampleRate"].toInt(), 16000);

    const CliRun list = run({"voice", "list"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_TRUE(list.out.contains("tone.wav")) << list.out.toStdString();
    EXPECT_TRUE(list.out.contains("0.25 s")) << list.out.toStdString();
    const auto clips = runJson({"voice", "list"}).array();
    ASSERT_EQ(clips.size(), 1);
    EXPECT_EQ(clips[0].toObject()["number"].toInt(), 3);
    EXPECT_EQ(clips[0].toObject()["size"].toInt(), 8044);

    const CliRun play = run({"voice", "play", "3", "--volume", "60"});
    EXPECT_EQ(play.exitCode, 0) << play.err.toStdString();
    EXPECT_TRUE(play.out.contains("Playing clip 3 at volume 60."));
    const CliRun missing = run({"voice", "play", "4"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("无法找到对应的索引")) << missing.err.toStdString();

    ASSERT_EQ(run({"voice", "map", "0x2C", "--slot", "3", "--volume", "70"}).exitCode, 0);
    // Mapped without --volume, to show the default of 80 checked below.
    ASSERT_EQ(run({"voice", "map", "4", "--slot", "3"}).exitCode, 0);
    const auto mappings = runJson({"voice", "mappings"}).array();
    ASSERT_EQ(mappings.size(), 2);
    // 0x2C was mapped first and is listed first, although 4 is the lower code.
    EXPECT_EQ(mappings[0].toObject()["keyCode"].toInt(), 0x2C);
    EXPECT_EQ(mappings[0].toObject()["volume"].toInt(), 70);
    EXPECT_EQ(mappings[1].toObject()["volume"].toInt(), 80);
    ASSERT_EQ(run({"voice", "unmap", "0x2C"}).exitCode, 0);
    EXPECT_TRUE(run({"voice", "mappings"}).out.contains("0x0004  clip   3  volume  80"));
    EXPECT_EQ(run({"voice", "unmap", "0x2C"}).exitCode, 1); // no longer mapped

    // Key 4 is still mapped to clip 3 here; that does not stop the delete.
    ASSERT_EQ(run({"voice", "delete", "3"}).exitCode, 0);
    EXPECT_TRUE(run({"voice", "list"}).out.contains("No clips stored."));
    EXPECT_EQ(run({"voice", "delete", "3"}).exitCode, 1);
}

TEST_F(ScreenVoiceCommands, VoiceRefusesBadInputBeforeWriting) {
    const QString tone = write("tone.wav", wavTone(8000, 400));
    const QString notes = write("notes.txt", ByteList{'h', 'i', '\n'});
    // Slot 16 ends with 1 since the limit comes from the keyboard, while volume 101 and key code
    // 0x10000 are wrong on any keyboard and end with 64.
    const std::vector<RefusalCase> cases = {
        {{"voice", "upload", tone}, 64, "--slot"},
        {{"voice", "upload", tone, "--slot", "16"}, 1, "0-15"}, // the keyboard has 16 clips
        {{"voice", "upload", notes, "--slot", "1"}, 65, "不支持的文件格式"},
        {{"voice", "play", "3", "--volume", "101"}, 64, "--volume"},
        {{"voice", "map", "0x10000", "--slot", "1"}, 64, "key code"},
        {{"voice", "delete"}, 64, "missing argument"},
    };
    for (const auto& c : cases) {
        const CliRun result = run(QStringList{"--trace"} + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
        // Reads are fine; no clip message beyond the parameters went out.
        EXPECT_FALSE(result.err.contains("-> [0] 0e 03")) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(result.err.contains("-> [0] 0e 0b")) << c.arguments.join(' ').toStdString();
    }
}

TEST(ScreenVoiceWithoutHardware, KeyboardWithoutScreenOrSpeakers) {
    // Slot 1 is a well-formed argument, so the refusal can only be about the model, and the status
    // is 1 and not 64.
    const CliRun screen =
        runVantrelctl({"--device", "sim", "--model", "vantrel108", "screen", "boot", "1"});
    EXPECT_EQ(screen.exitCode, 1);
    EXPECT_TRUE(screen.err.contains("no screen")) << screen.err.toStdString();
    const CliRun voice =
        runVantrelctl({"--device", "sim", "--model", "vantrel108", "voice", "list"});
    EXPECT_EQ(voice.exitCode, 1);
    EXPECT_TRUE(voice.err.contains("no speakers")) << voice.err.toStdString();
}

} // namespace

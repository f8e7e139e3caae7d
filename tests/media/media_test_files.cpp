/*
 * Builds the GIF and WAV files that the media tests feed in and reads WAV files back, without
 * using the code under test. Numbers wider than a byte are little-endian in both formats and pass
 * through le16, le32 and readLe. The builders write sizes as given and do not compare them with
 * the data, so a test can claim a huge canvas with a single pixel behind it. After parseWav, check
 * valid before reading samples, because wavSample does not check its index.
 */
#include "media/media_test_files.h"

#include <QFile>
#include <cstring>

namespace vantrel::test {

namespace {

// Only the low 16 bits are kept, so a negative sample comes out in two's complement: -100 is
// written as 9C FF.
void le16(QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void le32(QByteArray& out, std::uint32_t value) {
    le16(out, int(value & 0xFFFF));
    le16(out, int(value >> 16));
}

std::uint32_t readLe(const QByteArray& bytes, qsizetype offset, int width) {
    std::uint32_t value = 0;
    // Starts at the last byte so that the first ends up lowest: 80 3E becomes 0x3E80, or 16000.
    // The cast to an unsigned byte stops values from 0x80 up from being sign-extended.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | std::uint8_t(bytes[offset + i]);
    return value;
}

// LSB-first packing of 3-bit codes.
class CodeWriter {
public:
    // New codes go in above the bits still waiting, and full bytes leave from the bottom. Codes 4,
    // 1 and 3 fill 9 bits: the byte 0xCC goes out and one bit stays. A code must lie in 0..7, or
    // it would spill into its neighbour.
    void put(int code) {
        m_bits |= std::uint32_t(code) << m_count;
        m_count += 3;
        while (m_count >= 8) {
            m_bytes.append(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish() {
        // put leaves fewer than 8 bits waiting, so one byte, padded with zeros, is enough.
        if (m_count > 0)
            m_bytes.append(char(m_bits & 0xFF));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// For 2-bit pixels, GIF's LZW sets aside 4 as the clear code and 5 as the end code, and codes
// start out 3 bits wide.
constexpr int kMinCodeSize = 2;
constexpr int kClear = 4;
constexpr int kEnd = 5;

// A clear code before every second pixel keeps the decoder's table too small to need wider codes,
// so 3 bits are enough throughout. Pixels must be 0 to 3. Pixels 0 and 1 become the codes 4, 0, 1,
// 5, packed as 44 0A.
QByteArray imageData(const std::vector<std::uint8_t>& pixels) {
    CodeWriter codes;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0)
            codes.put(kClear);
        codes.put(pixels[i]);
    }
    codes.put(kEnd);
    const QByteArray packed = codes.finish();
    QByteArray out;
    out.append(char(kMinCodeSize));
    // A block's length has to fit in one byte, hence 255; the zero after the loop is the empty
    // block that ends the data.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    return out;
}

// Rows in the order an interlaced image stores them.
std::vector<std::uint8_t> interlace(const GifFrameSpec& frame) {
    // With 11 rows the order is 0, 8, then 4, then 2, 6, 10, then 1, 3, 5, 7, 9. The frame must
    // hold width × height pixels, since rows are copied by position.
    std::vector<std::uint8_t> out;
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < frame.height; y += step)
            out.insert(out.end(), frame.pixels.begin() + y * frame.width,
                       frame.pixels.begin() + (y + 1) * frame.width);
    return out;
}

} // namespace

QByteArray buildGif(int width, int height, const std::vector<std::uint32_t>& paletteRgb,
                    const std::vector<GifFrameSpec>& frames) {
    QByteArray gif("GIF89a");
    le16(gif, width);
    le16(gif, height);
    gif.append(char(0x80 | 0x01)); // global table of 2^(1+1) = 4 entries
    gif.append('\0');              // background index
    gif.append('\0');              // aspect ratio
    // The header promises four entries, so a shorter palette is filled up with black and a longer
    // one is cut.
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t rgb = i < int(paletteRgb.size()) ? paletteRgb[i] : 0;
        gif.append(char(rgb >> 16));
        gif.append(char(rgb >> 8));
        gif.append(char(rgb));
    }
    for (const GifFrameSpec& frame : frames) {
        // Graphic control extension: disposal, transparency flag, delay, transparent index.
        gif.append(char(0x21));
        gif.append(char(0xF9));
        gif.append(char(4));
        // The disposal starts at bit 2 and the transparency flag is bit 0, so disposal 2 with a
        // transparent index gives 0x09. A negative index means no transparency.
        gif.append(char((frame.disposal << 2) | (frame.transparentIndex >= 0 ? 1 : 0)));
        le16(gif, 10);
        gif.append(char(frame.transparentIndex >= 0 ? frame.transparentIndex : 0));
        gif.append('\0');
        // Image descriptor.
        gif.append(char(0x2C));
        le16(gif, frame.left);
        le16(gif, frame.top);
        le16(gif, frame.width);
        le16(gif, frame.height);
        gif.append(char(frame.interlaced ? 0x40 : 0));
        gif.append(imageData(frame.interlaced ? interlace(frame) : frame.pixels));
    }
    gif.append(char(0x3B));
    return gif;
}

QByteArray buildPcmWav(int sampleRate, int channels, const std::vector<std::int16_t>& samples) {
    const auto dataBytes = std::uint32_t(samples.size() * 2);
    QByteArray wav("RIFF");
    le32(wav, 36 + dataBytes);
    wav.append("WAVEfmt ");
    le32(wav, 16);
    le16(wav, 1);
    le16(wav, channels);
    le32(wav, std::uint32_t(sampleRate));
    le32(wav, std::uint32_t(sampleRate * channels * 2));
    le16(wav, channels * 2);
    le16(wav, 16);
    wav.append("data");
    le32(wav, dataBytes);
    for (const std::int16_t sample : samples)
        le16(wav, sample);
    return wav;
}

QByteArray buildFloatWav(int sampleRate, const std::vector<float>& samples) {
    const auto dataBytes = std::uint32_t(samples.size() * sizeof(float));
    QByteArray wav("RIFF");
    le32(wav, 36 + dataBytes);
    wav.append("WAVEfmt ");
    le32(wav, 16);
    le16(wav, 3); // IEEE float
    le16(wav, 1);
    le32(wav, std::uint32_t(sampleRate));
    le32(wav, std::uint32_t(sampleRate) * 4);
    le16(wav, 4);
    le16(wav, 32);
    wav.append("data");
    le32(wav, dataBytes);
    for (const float sample : samples) {
        std::uint32_t bits = 0;
        // Copying the bit pattern lets NaN and infinity reach the file as they are.
        std::memcpy(&bits, &sample, sizeof bits);
        le32(wav, bits);
    }
    return wav;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// valid becomes true only when a data chunk that fits in the file follows a usable fmt chunk;
// otherwise the result comes back with valid false.
ParsedWav parseWav(const QByteArray& file) {
    ParsedWav wav;
    if (file.size() < 12 || file.left(4) != "RIFF" || file.mid(8, 4) != "WAVE")
        return wav;
    wav.riffSize = readLe(file, 4, 4);
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const std::uint32_t size = readLe(file, at + 4, 4);
        const qsizetype body = at + 8;
        if (body + qsizetype(size) > file.size())
            return wav;
        if (id == "fmt " && size >= 16) {
            wav.format = std::uint16_t(readLe(file, body, 2));
            wav.channels = std::uint16_t(readLe(file, body + 2, 2));
            wav.sampleRate = readLe(file, body + 4, 4);
            wav.byteRate = readLe(file, body + 8, 4);
            wav.blockAlign = std::uint16_t(readLe(file, body + 12, 2));
            wav.bitsPerSample = std::uint16_t(readLe(file, body + 14, 2));
            haveFormat = true;
        } else if (id == "data") {
            wav.dataBytes = size;
            wav.data = file.mid(body, size);
            wav.valid = haveFormat;
            return wav;
        }
        // Chunks are padded to an even length that their size does not count: a size of 5 moves on
        // by 6.
        at = body + qsizetype(size) + (size & 1);
    }
    return wav;
}

std::size_t wavSampleCount(const ParsedWav& wav) {
    // An unparsed WAV has a block size of 0, which must not be divided by.
    return wav.blockAlign ? std::size_t(wav.data.size()) / wav.blockAlign : 0;
}

// 8-bit and 12-bit samples come back unsigned and 16-bit ones signed, so callers have to subtract
// the midpoint themselves. The index must be below wavSampleCount.
int wavSample(const ParsedWav& wav, std::size_t index) {
    const auto offset = qsizetype(index) * wav.blockAlign;
    if (wav.blockAlign == 1)
        return std::uint8_t(wav.data[offset]);
    const auto raw = std::uint16_t(readLe(wav.data, offset, 2));
    return wav.bitsPerSample == 16 ? int(std::int16_t(raw)) : int(raw);
}

} // namespace vantrel::test

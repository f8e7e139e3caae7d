#pragma once

// Small file writers and an independent WAV reader for the media tests.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace vantrel::test {

// One frame of a hand-built GIF: colour indexes row by row inside its rectangle.
struct GifFrameSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int transparentIndex = -1; // -1: none
    int disposal = 0;          // 0 unspecified, 1 keep, 2 restore background, 3 restore previous
    bool interlaced = false;
};

// A GIF89a with a 4-colour global table (r, g, b per entry) written byte by byte; the image
// data uses literal codes only (a clear code every two pixels keeps the code size at 3 bits).
QByteArray buildGif(int width, int height, const std::vector<std::uint32_t>& paletteRgb,
                    const std::vector<GifFrameSpec>& frames);

// A 16-bit PCM WAV with interleaved samples.
QByteArray buildPcmWav(int sampleRate, int channels, const std::vector<std::int16_t>& samples);

// A mono 32-bit floating-point WAV (format 3).
QByteArray buildFloatWav(int sampleRate, const std::vector<float>& samples);

bool writeFile(const QString& path, const QByteArray& bytes);

// The fields of a WAV file as a plain RIFF chunk walk reads them.
struct ParsedWav {
    bool valid = false;
    std::uint32_t riffSize = 0;
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataBytes = 0;
    QByteArray data;
};
ParsedWav parseWav(const QByteArray& file);

// Sample i of the data as a value: signed for 16 bits, unsigned for 12 and 8 bits.
int wavSample(const ParsedWav& wav, std::size_t index);
std::size_t wavSampleCount(const ParsedWav& wav);

} // namespace vantrel::test

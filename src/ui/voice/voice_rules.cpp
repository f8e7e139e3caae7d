/*
 * Holds the calculations behind the voice page, each working only from its arguments. A captured
 * key becomes a key code, a byte count becomes a label, and the highest clip index becomes the
 * number lists. For the waveform, clipSamplesOf decodes the WAV bytes to floats, and wavePeaks
 * reduces such floats to one low and high pair per pixel column when the view paints.
 */
#include "ui/voice/voice_rules.h"

#include "features/keys/host_key.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vantrel::ui::voice {

namespace {

// Where the key capture differs from the host key table.
constexpr std::array<std::pair<int, int>, 5> kCaptureCodes = {{
    {19, 4279}, // Pause
    {20, 130},  // Caps Lock
    {33, 157},  // Page Up
    {34, 174},  // Page Down
    {192, 52},  // `
}};
constexpr std::array<int, 3> kUncapturedNumbers = {92, 93, 145};

constexpr int kWavHeaderBytes = 44;
constexpr int kRateOffset = 24;
constexpr int kBitsOffset = 34;
constexpr double kUnitBase = 1024.0;

} // namespace

int captureKeyCode(int legacyCode) {
    for (const auto& [number, code] : kCaptureCodes)
        if (number == legacyCode)
            return code;
    // These numbers return before the host table is asked, so an entry it may hold for them has no
    // effect here.
    if (std::find(kUncapturedNumbers.begin(), kUncapturedNumbers.end(), legacyCode) !=
        kUncapturedNumbers.end())
        return legacyCode;
    const auto code = keys::keyCodeOfLegacyCode(legacyCode);
    return code ? int(*code) : legacyCode;
}

QString fileSizeText(qint64 bytes) {
    if (bytes <= 0)
        return QStringLiteral("0 B");
    static const std::array<const char*, 4> units = {"B", "KB", "MB", "GB"};
    double value = double(bytes);
    std::size_t unit = 0;
    // 1536 bytes divide once to 1.5 and give "1.5 KB". The unit bound ends the loop at GB, so
    // larger sizes just grow in number, as in "2048 GB".
    while (value >= kUnitBase && unit + 1 < units.size()) {
        value /= kUnitBase;
        ++unit;
    }
    QString number = QString::number(value, 'f', 2);
    // Two decimals are written first, so a point is present and stops the loop: 10 becomes
    // "10.00", then "10.", and keeps its own zero.
    while (number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QList<int> clipListNumbers(int maxVoiceIndex) {
    QList<int> numbers;
    for (int n = 0; n <= maxVoiceIndex; ++n)
        numbers << n;
    return numbers;
}

QList<int> uploadSlotNumbers(int maxVoiceIndex) {
    QList<int> numbers = clipListNumbers(maxVoiceIndex);
    // A negative index gives an empty list, from which nothing may be removed.
    if (!numbers.isEmpty())
        numbers.removeLast();
    return numbers;
}

int steppedVolume(int volume, int direction) {
    // A direction of 0 counts as a step up. The clamp turns 95 plus a step into 100.
    return std::clamp(volume + (direction < 0 ? -kVolumeStep : kVolumeStep), 0, kMaxVolume);
}

ClipSamples clipSamplesOf(const QByteArray& wav) {
    ClipSamples clip;
    // The length check also covers the fixed-offset reads of rate and bit depth below.
    if (wav.size() < kWavHeaderBytes || !wav.startsWith("RIFF"))
        return clip;
    const auto* bytes = reinterpret_cast<const uchar*>(wav.constData());
    const int rate = int(qFromLittleEndian<quint32>(bytes + kRateOffset));
    const int bits = qFromLittleEndian<quint16>(bytes + kBitsOffset);
    const qsizetype dataBytes = wav.size() - kWavHeaderBytes;
    const uchar* data = bytes + kWavHeaderBytes;
    if (bits == 8) {
        clip.samples.reserve(std::size_t(dataBytes));
        for (qsizetype i = 0; i < dataBytes; ++i)
            clip.samples.push_back(float(data[i]) / 127.5f - 1.0f);
    } else if (bits == 12 || bits == 16) {
        clip.samples.reserve(std::size_t(dataBytes / 2));
        // An odd byte at the end is half a sample and is dropped.
        for (qsizetype i = 0; i + 1 < dataBytes; i += 2) {
            const quint16 raw = qFromLittleEndian<quint16>(data + i);
            clip.samples.push_back(bits == 16 ? float(qint16(raw)) / 32768.0f
                                              : float(raw) / 2047.5f - 1.0f);
        }
    } else {
        return clip;
    }
    // Set only after decoding, so an unsupported bit depth leaves the rate at 0 and the samples
    // empty.
    clip.sampleRate = rate;
    return clip;
}

std::vector<WavePeak> wavePeaks(const std::vector<float>& samples, int columns) {
    std::vector<WavePeak> peaks;
    if (samples.empty() || columns <= 0)
        return peaks;
    peaks.resize(std::size_t(columns));
    const double perColumn = double(samples.size()) / columns;
    for (int c = 0; c < columns; ++c) {
        const auto first = std::size_t(c * perColumn);
        // Each stretch takes at least one sample, so a short clip repeats its samples: 2 samples
        // over 4 columns use indexes 0, 0, 1, 1.
        const auto last =
            std::max(first + 1, std::min(samples.size(), std::size_t((c + 1) * perColumn)));
        if (first >= samples.size())
            break;
        const auto [low, high] = std::minmax_element(samples.begin() + std::ptrdiff_t(first),
                                                     samples.begin() + std::ptrdiff_t(last));
        peaks[std::size_t(c)] = {*low, *high};
    }
    return peaks;
}

} // namespace vantrel::ui::voice

#pragma once

// The voice page's rules, without widgets: key capture, size texts, the clip numbers each list
// offers, and the samples of a converted clip (for its waveform and its preview).

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace vantrel::ui::voice {

inline constexpr int kDefaultPlayVolume = 80;
inline constexpr int kNewMappingVolume = 30;
inline constexpr int kVolumeStep = 10;
inline constexpr int kMaxVolume = 100;

// The key code a captured key maps: the host key table by legacy number, with the keyboard's
// own codes for Pause (19), Caps Lock (20), Page Up (33), Page Down (34) and ` (192); keys the
// table lacks (and 92, 93, 145) give their number itself.
int captureKeyCode(int legacyCode);

// "0 B", else the size in B, KB, MB or GB with at most two decimals ("1.5 KB").
QString fileSizeText(qint64 bytes);

// The clip list reads 0 … maxVoiceIndex; the upload's slot dialog offers 0 … maxVoiceIndex − 1.
QList<int> clipListNumbers(int maxVoiceIndex);
QList<int> uploadSlotNumbers(int maxVoiceIndex);

// The mapping dialog's volume after a step of ±kVolumeStep, within 0 … 100.
int steppedVolume(int volume, int direction);

// A converted clip: its rate and its samples in -1 … 1 (8-bit and 12-bit samples are unsigned,
// 16-bit signed). Empty for bytes that are not a 44-byte-header PCM WAV.
struct ClipSamples {
    int sampleRate = 0;
    std::vector<float> samples;
};
ClipSamples clipSamplesOf(const QByteArray& wav);

// The waveform's outline: for each of `columns` equal stretches the lowest and highest sample.
struct WavePeak {
    float low = 0;
    float high = 0;
};
std::vector<WavePeak> wavePeaks(const std::vector<float>& samples, int columns);

} // namespace vantrel::ui::voice

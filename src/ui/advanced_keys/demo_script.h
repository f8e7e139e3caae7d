#pragma once

// What the help dialog's demonstrations show at each moment of their loop, without painting:
// the travel of the key (or of the two keys of a pair), the trigger points, and which of the
// emitted codes are active. The view draws a frame from this.

#include <QString>

#include <vector>

namespace vantrel::ui::demo {

inline constexpr double kFullTravelMm = 4.0;

struct Output {
    QString label; // the code's label in the picture ("A", "Shift")
    bool active = false;
};

struct Marker {
    double depthMm = 0;
    bool passed = false; // lit: the travel is at or beyond it (on the current stroke)
};

struct Frame {
    bool pair = false;            // two keys (SOCD, RS)
    std::vector<double> travelMm; // one per key
    std::vector<Marker> markers;  // trigger points of the single key
    std::vector<Output> outputs;
    // MT: the held time against the tap/hold threshold, 0-1 (negative: not shown).
    double holdRatio = -1;
    bool locked = false; // TGL: the toggle holds its code
};

// The loop's length in milliseconds.
int loopMs(const QString& type);
// The frame of `type` ("dks", "mpt", "mt", "tgl", "end", "socd", "rs") at `ms` into the loop;
// `socdMode` picks the SOCD variant (`SocdMode` order).
Frame frameAt(const QString& type, int socdMode, int ms);

// SOCD: which key's code goes out, given which keys are down and which went down last.
// 0 none, 1 key A, 2 key B, 3 both (not used by SOCD).
int socdOutput(int mode, bool aDown, bool bDown, bool bPressedLast);

} // namespace vantrel::ui::demo

#include "ui/advanced_keys/demo_script.h"

#include <algorithm>
#include <cmath>

namespace vantrel::ui::demo {

namespace {

// One stroke over [start, end] of the loop fraction: down in the first 35 %, held, up in the
// last 35 %.
double strokeTravel(double t, double start, double end) {
    if (t < start || t > end)
        return 0;
    const double span = end - start;
    const double ramp = span * 0.35;
    if (t < start + ramp)
        return kFullTravelMm * (t - start) / ramp;
    if (t > end - ramp)
        return kFullTravelMm * (end - t) / ramp;
    return kFullTravelMm;
}

bool pressing(double t, double start, double end) {
    return t >= start && t <= start + (end - start) * 0.5;
}

Frame single(double travel) {
    Frame frame;
    frame.travelMm = {travel};
    return frame;
}

Frame dks(double t) {
    // One stroke; points at 1.5 mm and 3 mm, codes fired at the four points.
    const double travel = strokeTravel(t, 0.05, 0.95);
    const bool down = pressing(t, 0.05, 0.95);
    Frame frame = single(travel);
    frame.markers = {{1.5, travel >= 1.5}, {3.0, travel >= 3.0}};
    const auto near = [travel](double point) { return std::abs(travel - point) < 0.45; };
    frame.outputs = {{QStringLiteral("A"), down && near(1.5)},
                     {QStringLiteral("B"), travel >= 3.0},
                     {QStringLiteral("C"), !down && near(3.0)},
                     {QStringLiteral("D"), !down && travel > 0 && near(1.5)}};
    return frame;
}

Frame mpt(double t) {
    const double travel = strokeTravel(t, 0.05, 0.95);
    Frame frame = single(travel);
    const std::vector<double> depths = {1.0, 2.0, 3.0};
    int stage = -1;
    for (std::size_t i = 0; i < depths.size(); ++i) {
        frame.markers.push_back({depths[i], travel >= depths[i]});
        if (travel >= depths[i])
            stage = int(i);
    }
    frame.outputs = {{QStringLiteral("1"), stage == 0},
                     {QStringLiteral("2"), stage == 1},
                     {QStringLiteral("3"), stage == 2}};
    return frame;
}

Frame mt(double t) {
    // A short tap, then a long hold; the threshold sits at 40 % of the hold's length.
    const bool tapStroke = t < 0.3;
    const double start = tapStroke ? 0.05 : 0.35;
    const double end = tapStroke ? 0.22 : 0.95;
    Frame frame = single(strokeTravel(t, start, end));
    const double held = std::clamp((t - start) / ((0.95 - 0.35) * 0.4), 0.0, 1.0);
    frame.holdRatio = (t >= start && t <= end) ? held : -1;
    const bool tapFired = tapStroke && t > end && t < end + 0.06;
    frame.outputs = {{QStringLiteral("Tap"), tapFired},
                     {QStringLiteral("Hold"), !tapStroke && t <= end && held >= 1.0}};
    return frame;
}

Frame tgl(double t) {
    // Two taps: the first locks the code on, the second releases it.
    const double travel = std::max(strokeTravel(t, 0.05, 0.25), strokeTravel(t, 0.6, 0.8));
    Frame frame = single(travel);
    frame.locked = t >= 0.1 && t < 0.65;
    frame.outputs = {{QStringLiteral("Shift"), frame.locked}};
    return frame;
}

Frame end(double t) {
    // The press fires its code; the release fires the other once travel is back above 1 mm.
    const double travel = strokeTravel(t, 0.05, 0.8);
    const bool down = pressing(t, 0.05, 0.8);
    Frame frame = single(travel);
    frame.markers = {{1.0, down ? travel >= 1.0 : travel <= 1.0 && t <= 0.8}};
    frame.outputs = {{QStringLiteral("A"), down && travel >= 1.0},
                     {QStringLiteral("B"), !down && t > 0.05 && travel <= 1.0 && t < 0.88}};
    return frame;
}

Frame socd(int mode, double t) {
    // First half: A goes down, then B; second half: B goes down, then A.
    const bool aDown = (t >= 0.03 && t <= 0.35) || (t >= 0.63 && t <= 0.95);
    const bool bDown = (t >= 0.13 && t <= 0.45) || (t >= 0.53 && t <= 0.85);
    const bool bLast = t < 0.5 ? t >= 0.13 : t < 0.63;
    Frame frame;
    frame.pair = true;
    frame.travelMm = {aDown ? kFullTravelMm : 0, bDown ? kFullTravelMm : 0};
    const int out = socdOutput(mode, aDown, bDown, bLast);
    frame.outputs = {{QStringLiteral("A"), out == 1}, {QStringLiteral("D"), out == 2}};
    return frame;
}

Frame rs(double t) {
    // Two analog strokes that cross; the deeper key is active, both when both are bottomed.
    const double a = strokeTravel(t, 0.05, 0.8);
    const double b = strokeTravel(t, 0.2, 0.95);
    Frame frame;
    frame.pair = true;
    frame.travelMm = {a, b};
    const bool both = a >= kFullTravelMm && b >= kFullTravelMm;
    frame.outputs = {{QStringLiteral("A"), a > 0 && (both || a > b)},
                     {QStringLiteral("D"), b > 0 && (both || b > a)}};
    return frame;
}

} // namespace

int loopMs(const QString& type) {
    return type == QLatin1String("socd") ? 6000 : 4000;
}

int socdOutput(int mode, bool aDown, bool bDown, bool bPressedLast) {
    if (!aDown || !bDown)
        return aDown ? 1 : (bDown ? 2 : 0);
    switch (mode) {
    case 0:
        return bPressedLast ? 2 : 1; // the last pressed overrides
    case 1:
        return 1; // key A has priority
    case 2:
        return 2; // key B has priority
    default:
        return 0; // neutral
    }
}

Frame frameAt(const QString& type, int socdMode, int ms) {
    const int loop = loopMs(type);
    const double t = double(((ms % loop) + loop) % loop) / loop;
    if (type == QLatin1String("dks"))
        return dks(t);
    if (type == QLatin1String("mpt"))
        return mpt(t);
    if (type == QLatin1String("mt"))
        return mt(t);
    if (type == QLatin1String("tgl"))
        return tgl(t);
    if (type == QLatin1String("end"))
        return end(t);
    if (type == QLatin1String("socd"))
        return socd(socdMode, t);
    return rs(t);
}

} // namespace vantrel::ui::demo

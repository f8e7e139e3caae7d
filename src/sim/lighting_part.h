#pragma once

#include "protocol/lighting_records.h"
#include "sim/command_part.h"
#include "sim/keyboard_state.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vantrel::sim {

class VirtualKeyboard;

// Class Lighting: every area of the model's lighting area list (the main area, index 0, and the
// decorative areas), kept per profile. Each area holds a base record (state, effect, brightness,
// speed, direction, palette entry), a palette of eight colours, a colour correction and a grid
// of per-LED custom colours; direct drive frames are kept apart as what the LEDs show for the
// moment. The main area is double-lit when the model says so (four states: Close, OpenDown,
// OpenUp, Open), every other area single-lit (Close, Open). The firmware keeps values within
// what it supports: an effect index past the area's effect count, brightness or speed above
// 100 and palette entries above 7 are cut to the largest allowed. Requests for an area the
// model lacks are answered with their first four bytes and zeros, and change nothing.
class LightingPart final : public CommandPart {
public:
    struct Area {
        int index = 0; // `LightingArea` value
        int effectCount = 0;
        int rows = 0;
        int cols = 0;
        bool doubleLit = false;
        LightingBase base;
        LightingPalette palette;
        ColorCorrection correction;
        std::vector<LedColor> leds;   // custom colours, row-major, rows x cols
        std::vector<LedColor> driven; // the last direct drive frames, row-major
    };

    // Registers the part's factory reset (scopes All and Lighting) with the shared state.
    explicit LightingPart(KeyboardState& state);

    int commandClass() const override;
    std::vector<Frame> handle(const Frame& request, KeyboardContext& ctx) override;

    // The area of the profile in use with that `LightingArea` value; null when the model lacks it.
    const Area* area(const KeyboardState& state, int index);
    // Changes an area's base record as the keyboard's own light keys do. Yields the report the
    // firmware then sends unasked (5, 1, area, 0 and the record), or nothing for an unknown area.
    std::optional<Frame> changeBase(const KeyboardState& state, int index,
                                    const std::function<void(LightingBase&)>& change);
    // Every area of every profile back to the factory lighting.
    void resetToFactory();

private:
    using Areas = std::vector<Area>;
    Areas& areasOf(const KeyboardState& state);
    Area* find(const KeyboardState& state, int index);
    static Areas factoryAreas(const KeyFacts& facts);
    static void keepInRange(Area& area);

    std::map<int, Areas> m_profiles;
};

// The keyboard's light keys, for tests and vantrel-sim: set the effect of an area, or switch it
// on or off, and send the unsolicited base report. False when the keyboard has no such area or
// no lighting part.
bool setLightingModeOnKeyboard(VirtualKeyboard& keyboard, int mode, int area = 0);
bool switchLightingOnKeyboard(VirtualKeyboard& keyboard, bool on, int area = 0);

} // namespace vantrel::sim

#pragma once

// Painting on the lighting picture with the mouse: the left button paints the cells it goes
// over with the painting colour, the right button clears them. Each cell entered once per
// stroke yields one action (one grid write).

#include "features/lighting/colour_text.h"
#include "protocol/lighting_records.h"

#include <optional>
#include <utility>

namespace vantrel {

enum class PaintButton { Left, Right };

struct PaintAction {
    int row = 0;
    int col = 0;
    bool clear = false;

    bool operator==(const PaintAction&) const = default;
};

class PaintStroke {
public:
    // A button went down on a cell: the stroke begins there.
    PaintAction press(int row, int col, PaintButton button);
    // The pointer is over a cell: an action when a stroke runs and the cell is a new one.
    std::optional<PaintAction> enter(int row, int col);
    // A button went up: the stroke ends.
    void release(PaintButton button);

    // A button is held down on the picture (`inChangLight`).
    bool inChangLight() const { return m_active; }
    // The stroke clears (`contextMenuVisible`).
    bool clearing() const { return m_clearing; }

    // What an action leaves on an LED: the painting colour marked custom, or, cleared, black on
    // a key and R 100, G 100, B 255 on a decorative LED, neither custom.
    static LedColor colourOf(const PaintAction& action, const Rgb& painting, bool mainArea);

private:
    bool m_active = false;
    bool m_clearing = false;
    std::optional<std::pair<int, int>> m_last;
};

} // namespace vantrel

#pragma once

#include "protocol/answer_match.h"
#include "protocol/frame.h"
#include "protocol/lighting_records.h"

#include <vector>

// Messages of the Lighting command class (class 5): the base record, palette and colour
// correction of each area, per-LED custom colours in pages of fifteen, direct drive frames and
// the decoders of the lighting reports.
namespace vantrel::lightingProtocol {

using enums::LightingArea;
using enums::LightingCommand;
using enums::LightingConfig;

// Read of a record of kind `config`.
Frame getLightingBaseProtocol(LightingArea area, LightingConfig config = LightingConfig::Base);
// Base write of `data.area`; the state byte is encoded for `lamp`. A record without an area
// is refused (ErrorKind::BadInput).
Frame setLightingBaseProtocol(const LightingBase& data, LampKind lamp = LampKind::SingleLighting);
Frame getLightingPaletteProtocol(LightingArea area);
Frame setLightingPaletteProtocol(LightingArea area, const LightingPalette& data);
Frame getLightingColorCorrectionProtocol(LightingArea area);
Frame setLightingColorCorrectionProtocol(LightingArea area, const ColorCorrection& data);

// `ReadBack` of one page of an area's per-LED grid.
Frame getLightingCustom(LightingArea area, int page);
// Per-LED write (`protocol` is `LightingCommand::Custom` for stored colours) of page `page` of
// `data` flattened row by row; slots past the end of the grid stay zero.
Frame getLightingCustomProtocol(LightingArea area, LightingCommand protocol, const LedGrid& data,
                                int page);
// A `DirectDrive` frame of at most fifteen LEDs.
Frame setLightingDirectDrive(LightingArea area, const std::vector<LedColor>& leds, int page);

// Decoders of the answers (and of the same reports arriving unasked).
// The base record; `lamp` decides how the main area's state byte reads. An area or direction
// the enumerations do not know decodes to none.
LightingBase lightingBaseData(const Bytes& answer, LampKind lamp = LampKind::SingleLighting);
LightingPalette lightingPaletteData(const Bytes& answer);
ColorCorrection lightingColorCorrectionData(const Bytes& answer);
// The fifteen LEDs of a per-LED page.
std::vector<LedColor> lightingCustomData(const Bytes& answer);

// Pages a grid of `cells` LEDs takes: ceil(cells / 15).
int pageCount(int cells);
// The grid as the pages to write, page 0 first: `pages` frames (the main area always takes
// nine whatever its size).
std::vector<Frame> customPages(LightingArea area, LightingCommand protocol, const LedGrid& data,
                               int pages);
// Fills `rows` rows of `cols` LEDs from pages read in order; slots left over are dropped and
// LEDs missing from short input stay off.
LedGrid gridFromPages(const std::vector<std::vector<LedColor>>& pages, int rows, int cols);
std::vector<LedColor> flatten(const LedGrid& grid);

// With three LEDs under the space bar the keyboard lights them from the cells next to the space
// key, so the neighbours' colours are copied one further out: (row, col - 1) to (row, col - 2)
// and (row, col + 1) to (row, col + 2). Other counts leave the grid as it is; copies that
// would fall outside the grid are skipped.
LedGrid copySpaceBarNeighbours(LedGrid grid, int specialLighting, int spaceRow, int spaceCol);

// What the answers repeat besides class and sub-command: the area and record kind of a base,
// palette or colour-correction read or write.
AnswerRules answerRules();

} // namespace vantrel::lightingProtocol

/*
 * Builds the 64-byte lighting frames sent to the keyboard and turns its answers back into records.
 * Builders start from `header`, which fills bytes 0-3, and then write a body from byte 4; decoders
 * check the length first and read the same offsets, so an offset changed here moves both
 * directions together. Per-LED colours cross between a row-by-row grid and pages of fifteen:
 * `flatten` and slicing on the way out, `lightingCustomData` and `gridFromPages` on the way in.
 * Nothing is kept between calls. Numbers that do not fit their byte throw instead of being cut.
 */
#include "protocol/lighting_protocol.h"

#include "protocol/enums.h"
#include "protocol/error.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace vantrel::lightingProtocol {

using enums::LightingDirection;
using enums::LightingSwitch;
using enums::ReadWrite;

namespace {

// Header shared by every frame of the class.
constexpr std::size_t kClassOffset = 0;
constexpr std::size_t kCommandOffset = 1; // `ReadWrite` or `LightingCommand`
constexpr std::size_t kAreaOffset = 2;
constexpr std::size_t kKindOffset = 3; // record kind, or page number of per-LED frames
constexpr std::size_t kBodyOffset = 4;

// Base record.
constexpr std::size_t kStateOffset = 4;
constexpr std::size_t kModeOffset = 5;
constexpr std::size_t kLuminanceOffset = 6;
constexpr std::size_t kSpeedOffset = 7;
constexpr std::size_t kDirectionOffset = 8;
constexpr std::size_t kSelectStaticColorOffset = 9;
// One past the last base field, so it doubles as the shortest answer `lightingBaseData` accepts.
constexpr std::size_t kBaseEnd = 10;

// Palette and per-LED entries are four bytes, blue first. Colour correction is red first.
constexpr std::size_t kEntrySize = 4;
constexpr std::size_t kEntryBlue = 0;
constexpr std::size_t kEntryGreen = 1;
constexpr std::size_t kEntryRed = 2;
constexpr std::size_t kEntryFourth = 3; // palette `H`, per-LED custom flag
constexpr std::size_t kCorrectionRedOffset = 4;
constexpr std::size_t kCorrectionGreenOffset = 5;
constexpr std::size_t kCorrectionBlueOffset = 6;
constexpr std::size_t kCorrectionEnd = 7;

// Written for a custom LED and compared exactly on reading: a fourth byte of 1 decodes as not
// custom.
constexpr int kCustomFlag = 0xFF;

// Single-lit areas encode their state as Close 0 / Open 1.
constexpr int kSingleClose = 0;
constexpr int kSingleOpen = 1;

constexpr int kByteMax = 0xFF;

// Range check to run before `lowByte` narrows a value; `what` names the field in the error.
// Returning the value lets the check sit inside the assignment.
int requireByte(int value, std::string_view what) {
    if (value < 0 || value > kByteMax)
        throw Error(ErrorKind::BadInput,
                    std::string(what) + " out of range 0-255: " + std::to_string(value));
    return value;
}

// The page number travels in one byte, so 0-255 is the whole range. A negative page is refused
// here, before callers turn it into an unsigned index.
int requirePage(int page) {
    return requireByte(page, "lighting page");
}

// Takes the command as a plain int because byte 1 holds members of two different enumerations. The
// frame starts zeroed, so body bytes a builder leaves alone go out as 0.
Frame header(int command, LightingArea area, int kind) {
    Frame frame{};
    frame[kClassOffset] = lowByte(valueOf(enums::CommandClass::Lighting));
    frame[kCommandOffset] = lowByte(command);
    frame[kAreaOffset] = lowByte(valueOf(area));
    frame[kKindOffset] = lowByte(kind);
    return frame;
}

Frame header(LightingCommand command, LightingArea area, int page) {
    return header(valueOf(command), area, page);
}

Frame recordFrame(ReadWrite readWrite, LightingArea area, LightingConfig config) {
    return header(valueOf(readWrite), area, valueOf(config));
}

// An area that decoded to none compares unequal to Keyboard, so it is treated as single-lit
// whatever `lamp` says.
bool isDoubleLit(std::optional<LightingArea> area, LampKind lamp) {
    return area == LightingArea::Keyboard && lamp == LampKind::DoubleLighting;
}

// A double-lit main area sends the switch value itself. Elsewhere four states shrink to two:
// anything but Open is written as 0, including a state that lights just one half.
int encodeState(LightingArea area, LightingSwitch open, LampKind lamp) {
    if (isDoubleLit(area, lamp))
        return valueOf(open);
    return open == LightingSwitch::Open ? kSingleOpen : kSingleClose;
}

LightingSwitch decodeState(std::optional<LightingArea> area, int state, LampKind lamp) {
    if (isDoubleLit(area, lamp)) {
        // A value past the four switch states still means the lights are on.
        return fromValue<LightingSwitch>(state).value_or(LightingSwitch::Open);
    }
    // Any nonzero byte counts as on here, not just the 1 that `encodeState` writes.
    return state == kSingleClose ? LightingSwitch::Close : LightingSwitch::Open;
}

// Stops a record whose area decoded to none from being written, since there is no area byte to put
// in the header.
LightingArea writableArea(const LightingBase& data) {
    if (!data.area)
        throw Error(ErrorKind::BadInput,
                    "a lighting record without a known area cannot be written");
    return *data.area;
}

// Writes one four-byte entry, taking colours red first and storing them blue first. Entry 2 starts
// at 4 + 2 * 4 = 12, so its red lands in byte 14. The index is not checked here: callers must stay
// below 15, where entry 14 fills bytes 60-63, the end of the frame.
void putEntry(Frame& frame, std::size_t index, int red, int green, int blue, int fourth) {
    const std::size_t at = kBodyOffset + index * kEntrySize;
    frame[at + kEntryBlue] = lowByte(requireByte(blue, "blue"));
    frame[at + kEntryGreen] = lowByte(requireByte(green, "green"));
    frame[at + kEntryRed] = lowByte(requireByte(red, "red"));
    frame[at + kEntryFourth] = lowByte(requireByte(fourth, "fourth colour byte"));
}

// Shared by the stored-colour and direct-drive builders. The size check keeps `putEntry` inside
// the frame; with fewer than fifteen LEDs the remaining slots stay zero, which reads back as black
// and not custom.
void putLeds(Frame& frame, const std::vector<LedColor>& leds) {
    if (leds.size() > static_cast<std::size_t>(kLedsPerPage))
        throw Error(ErrorKind::BadInput,
                    "a lighting page holds at most 15 LEDs, got " + std::to_string(leds.size()));
    for (std::size_t k = 0; k < leds.size(); ++k)
        putEntry(frame, k, leds[k].R, leds[k].G, leds[k].B, leds[k].isCustom ? kCustomFlag : 0);
}

} // namespace

Frame getLightingBaseProtocol(LightingArea area, LightingConfig config) {
    return recordFrame(ReadWrite::Read, area, config);
}

Frame setLightingBaseProtocol(const LightingBase& data, LampKind lamp) {
    const LightingArea area = writableArea(data);
    Frame frame = recordFrame(ReadWrite::Write, area, LightingConfig::Base);
    // The area has to be settled first, because it decides together with `lamp` how the state is
    // encoded.
    frame[kStateOffset] = lowByte(encodeState(area, data.open, lamp));
    frame[kModeOffset] = lowByte(requireByte(data.mode, "mode"));
    frame[kLuminanceOffset] = lowByte(requireByte(data.luminance, "luminance"));
    frame[kSpeedOffset] = lowByte(requireByte(data.speed, "speed"));
    // A record without a direction (as decoded from an odd answer) is written as Forward.
    frame[kDirectionOffset] = lowByte(valueOf(data.direction.value_or(LightingDirection::Forward)));
    frame[kSelectStaticColorOffset] =
        lowByte(requireByte(data.selectStaticColor, "selectStaticColor"));
    return frame;
}

Frame getLightingPaletteProtocol(LightingArea area) {
    return recordFrame(ReadWrite::Read, area, LightingConfig::Palette);
}

// Eight entries fill bytes 4-35. The fourth byte of an entry is `H` exactly as the record holds
// it.
Frame setLightingPaletteProtocol(LightingArea area, const LightingPalette& data) {
    Frame frame = recordFrame(ReadWrite::Write, area, LightingConfig::Palette);
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const PaletteColor& c = data.staticColors[i];
        putEntry(frame, i, c.R, c.G, c.B, c.H);
    }
    return frame;
}

Frame getLightingColorCorrectionProtocol(LightingArea area) {
    return recordFrame(ReadWrite::Read, area, LightingConfig::ColorCorrection);
}

Frame setLightingColorCorrectionProtocol(LightingArea area, const ColorCorrection& data) {
    Frame frame = recordFrame(ReadWrite::Write, area, LightingConfig::ColorCorrection);
    // Correction has its own red-first offsets, so it must not go through `putEntry`, which would
    // swap red and blue.
    frame[kCorrectionRedOffset] = lowByte(requireByte(data.R, "red"));
    frame[kCorrectionGreenOffset] = lowByte(requireByte(data.G, "green"));
    frame[kCorrectionBlueOffset] = lowByte(requireByte(data.B, "blue"));
    return frame;
}

Frame getLightingCustom(LightingArea area, int page) {
    return header(LightingCommand::ReadBack, area, requirePage(page));
}

// Picks the page's LEDs out of the flattened grid. For 6 rows of 21, page 8 starts at LED 120 and
// carries the last six, leaving nine slots zero. A page wholly past the end is no error: it yields
// a frame with just its header filled.
Frame getLightingCustomProtocol(LightingArea area, LightingCommand protocol, const LedGrid& data,
                                int page) {
    Frame frame = header(protocol, area, requirePage(page));
    const std::vector<LedColor> all = flatten(data);
    const std::size_t first = static_cast<std::size_t>(page) * kLedsPerPage;
    std::vector<LedColor> slice;
    for (std::size_t i = first; i < all.size() && slice.size() < kLedsPerPage; ++i)
        slice.push_back(all[i]);
    putLeds(frame, slice);
    return frame;
}

// Unlike the grid builder, `leds` is already the content of this one page; `page` is merely
// written to the header and selects nothing.
Frame setLightingDirectDrive(LightingArea area, const std::vector<LedColor>& leds, int page) {
    Frame frame = header(LightingCommand::DirectDrive, area, requirePage(page));
    putLeds(frame, leds);
    return frame;
}

LightingBase lightingBaseData(const Bytes& answer, LampKind lamp) {
    requireLength(answer, kBaseEnd);
    LightingBase record;
    // An area past the enumeration reads as no area, like an unknown direction.
    record.area = fromValue<LightingArea>(answer[kAreaOffset]);
    // Depends on `record.area` being decoded on the line before it. With an unknown area the state
    // is read by the single-lit rule.
    record.open = decodeState(record.area, answer[kStateOffset], lamp);
    record.mode = answer[kModeOffset];
    record.luminance = answer[kLuminanceOffset];
    record.speed = answer[kSpeedOffset];
    record.direction = fromValue<LightingDirection>(answer[kDirectionOffset]);
    record.selectStaticColor = answer[kSelectStaticColorOffset];
    return record;
}

LightingPalette lightingPaletteData(const Bytes& answer) {
    // Needs 4 + 8 * 4 = 36 bytes, checked once so the loop can index freely.
    requireLength(answer, kBodyOffset + kPaletteSize * kEntrySize);
    LightingPalette palette;
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const std::size_t at = kBodyOffset + i * kEntrySize;
        // Reorders the wire's blue, green, red into the record's R, G, B.
        palette.staticColors[i] = {answer[at + kEntryRed], answer[at + kEntryGreen],
                                   answer[at + kEntryBlue], answer[at + kEntryFourth]};
    }
    return palette;
}

ColorCorrection lightingColorCorrectionData(const Bytes& answer) {
    requireLength(answer, kCorrectionEnd);
    return {answer[kCorrectionRedOffset], answer[kCorrectionGreenOffset],
            answer[kCorrectionBlueOffset]};
}

// Returns fifteen LEDs even for a last page that is partly unused, as the answer does not say how
// many count. `gridFromPages` drops the surplus once the grid's shape is known.
std::vector<LedColor> lightingCustomData(const Bytes& answer) {
    requireLength(answer, kBodyOffset + kLedsPerPage * kEntrySize);
    std::vector<LedColor> leds;
    leds.reserve(kLedsPerPage);
    for (std::size_t k = 0; k < static_cast<std::size_t>(kLedsPerPage); ++k) {
        const std::size_t at = kBodyOffset + k * kEntrySize;
        leds.push_back({answer[at + kEntryRed], answer[at + kEntryGreen], answer[at + kEntryBlue],
                        answer[at + kEntryFourth] == kCustomFlag});
    }
    return leds;
}

int pageCount(int cells) {
    // Adding 14 before dividing rounds up: 126 cells give 140 / 15 = 9 pages, while 15 cells give
    // 1. Zero or negative counts give 0.
    return cells <= 0 ? 0 : (cells + kLedsPerPage - 1) / kLedsPerPage;
}

// `pages` is taken as given and not compared with the grid: too few leave its tail unsent, too
// many add frames with empty slots.
std::vector<Frame> customPages(LightingArea area, LightingCommand protocol, const LedGrid& data,
                               int pages) {
    std::vector<Frame> frames;
    for (int page = 0; page < pages; ++page)
        frames.push_back(getLightingCustomProtocol(area, protocol, data, page));
    return frames;
}

LedGrid gridFromPages(const std::vector<std::vector<LedColor>>& pages, int rows, int cols) {
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge unsigned
    // counts.
    LedGrid grid(static_cast<std::size_t>(std::max(rows, 0)),
                 std::vector<LedColor>(static_cast<std::size_t>(std::max(cols, 0))));
    std::size_t row = 0;
    std::size_t col = 0;
    for (const auto& page : pages)
        for (const LedColor& led : page) {
            // Ends the fill once the grid is full, so nine pages with 135 LEDs put 126 into a 6 by
            // 21 grid and drop nine. The empty test covers a grid of zero columns, where
            // `grid[row][col]` would have no cell to write.
            if (row >= grid.size() || grid[row].empty())
                return grid;
            grid[row][col] = led;
            // The position runs on across page borders: LED 20 is the end of row 0 and LED 21
            // starts row 1, though both sit in the second page.
            if (++col == grid[row].size()) {
                col = 0;
                ++row;
            }
        }
    return grid;
}

// Inverse of `gridFromPages` for a full grid. The LED order it produces is the numbering that page
// slicing relies on.
std::vector<LedColor> flatten(const LedGrid& grid) {
    std::vector<LedColor> all;
    for (const auto& row : grid)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

// Works on its own copy of the grid, so the caller's stays unchanged. With the space key at column
// 10, column 9 is copied to 8 and 11 to 12; at column 1 the left copy would target column -1 and
// is skipped.
LedGrid copySpaceBarNeighbours(LedGrid grid, int specialLighting, int spaceRow, int spaceCol) {
    constexpr int kThreeSpaceBarLeds = 3;
    if (specialLighting != kThreeSpaceBarLeds || spaceRow < 0 ||
        spaceRow >= static_cast<int>(grid.size()))
        return grid;
    auto& row = grid[static_cast<std::size_t>(spaceRow)];
    const int cols = static_cast<int>(row.size());
    auto copy = [&](int from, int to) {
        if (from >= 0 && from < cols && to >= 0 && to < cols)
            row[static_cast<std::size_t>(to)] = row[static_cast<std::size_t>(from)];
    };
    copy(spaceCol - 1, spaceCol - 2);
    copy(spaceCol + 1, spaceCol + 2);
    return grid;
}

// Base, palette and correction requests share class and command, so the echoed kind byte is what
// tells their answers apart, and the area byte separates areas. The table is static so that it
// outlives the call.
AnswerRules answerRules() {
    constexpr AnswerMatch record =
        AnswerMatch::classAndCommand().andEchoing({kAreaOffset, kKindOffset});
    static constexpr AnswerRule rules[] = {
        {lowByte(valueOf(ReadWrite::Read)), {}, record},
        {lowByte(valueOf(ReadWrite::Write)), {}, record},
    };
    return rules;
}

} // namespace vantrel::lightingProtocol

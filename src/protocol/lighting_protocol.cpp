#include "protocol/lighting_protocol.h"

#include "protocol/enums.h"
#include "protocol/error.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace vantrel::lightingProtocol {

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

constexpr int kCustomFlag = 0xFF;

// Single-lit areas encode their state as Close 0 / Open 1.
constexpr int kSingleClose = 0;
constexpr int kSingleOpen = 1;

constexpr int kByteMax = 0xFF;

const std::string kMainArea = "Keyboard";

int requireByte(int value, std::string_view what) {
    if (value < 0 || value > kByteMax)
        throw Error(ErrorKind::BadInput,
                    std::string(what) + " out of range 0-255: " + std::to_string(value));
    return value;
}

int requirePage(int page) {
    return requireByte(page, "lighting page");
}

Frame header(int command, std::string_view area, int kind) {
    Frame frame{};
    frame[kClassOffset] = lowByte(enums::CommandClass.at("Lighting"));
    frame[kCommandOffset] = lowByte(command);
    frame[kAreaOffset] = lowByte(enums::LightingArea.at(area));
    frame[kKindOffset] = lowByte(kind);
    return frame;
}

Frame recordFrame(std::string_view readWrite, std::string_view area, std::string_view config) {
    return header(enums::ReadWrite.at(readWrite), area, enums::LightingConfig.at(config));
}

bool isMainArea(std::string_view area) {
    return area == kMainArea;
}

int encodeState(std::string_view area, std::string_view open, std::string_view lamp) {
    if (isMainArea(area) && lamp == lampKind::kDoubleLighting)
        return enums::LightingSwitch.valueOf(open).value_or(kSingleClose);
    if (isMainArea(area) && lamp != lampKind::kSingleLighting)
        return kSingleClose; // an unknown lamp kind: nothing sensible to encode
    return open == "Open" ? kSingleOpen : kSingleClose;
}

std::string decodeState(std::string_view area, int state, std::string_view lamp) {
    if (isMainArea(area) && lamp == lampKind::kDoubleLighting) {
        // A value past the four switch states still means the lights are on.
        const auto name = enumKeyOf(enums::LightingSwitch, state);
        return std::string(name ? *name : "Open");
    }
    return state == kSingleClose ? "Close" : "Open";
}

std::string areaName(const Bytes& answer) {
    const auto name = enumKeyOf(enums::LightingArea, answer[kAreaOffset]);
    if (!name)
        throw Error(ErrorKind::BadAnswer,
                    "unknown lighting area " + std::to_string(answer[kAreaOffset]));
    return std::string(*name);
}

void putEntry(Frame& frame, std::size_t index, int red, int green, int blue, int fourth) {
    const std::size_t at = kBodyOffset + index * kEntrySize;
    frame[at + kEntryBlue] = lowByte(requireByte(blue, "blue"));
    frame[at + kEntryGreen] = lowByte(requireByte(green, "green"));
    frame[at + kEntryRed] = lowByte(requireByte(red, "red"));
    frame[at + kEntryFourth] = lowByte(requireByte(fourth, "fourth colour byte"));
}

void putLeds(Frame& frame, const std::vector<LedColor>& leds) {
    if (leds.size() > static_cast<std::size_t>(kLedsPerPage))
        throw Error(ErrorKind::BadInput,
                    "a lighting page holds at most 15 LEDs, got " + std::to_string(leds.size()));
    for (std::size_t k = 0; k < leds.size(); ++k)
        putEntry(frame, k, leds[k].R, leds[k].G, leds[k].B, leds[k].isCustom ? kCustomFlag : 0);
}

} // namespace

Frame getLightingBaseProtocol(std::string_view area, std::string_view config) {
    return recordFrame("Read", area, config);
}

Frame setLightingBaseProtocol(const LightingBase& data, std::string_view lamp) {
    Frame frame = recordFrame("Write", data.area, "Base");
    frame[kStateOffset] = lowByte(encodeState(data.area, data.open, lamp));
    frame[kModeOffset] = lowByte(requireByte(data.mode, "mode"));
    frame[kLuminanceOffset] = lowByte(requireByte(data.luminance, "luminance"));
    frame[kSpeedOffset] = lowByte(requireByte(data.speed, "speed"));
    // A record without a direction (as decoded from an odd answer) is written as Forward.
    frame[kDirectionOffset] =
        lowByte(data.direction ? enums::LightingDirection.at(*data.direction) : 0);
    frame[kSelectStaticColorOffset] =
        lowByte(requireByte(data.selectStaticColor, "selectStaticColor"));
    return frame;
}

Frame getLightingPaletteProtocol(std::string_view area) {
    return recordFrame("Read", area, "Palette");
}

Frame setLightingPaletteProtocol(std::string_view area, const LightingPalette& data) {
    Frame frame = recordFrame("Write", area, "Palette");
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const PaletteColor& c = data.staticColors[i];
        putEntry(frame, i, c.R, c.G, c.B, c.H);
    }
    return frame;
}

Frame getLightingColorCorrectionProtocol(std::string_view area) {
    return recordFrame("Read", area, "ColorCorrection");
}

Frame setLightingColorCorrectionProtocol(std::string_view area, const ColorCorrection& data) {
    Frame frame = recordFrame("Write", area, "ColorCorrection");
    frame[kCorrectionRedOffset] = lowByte(requireByte(data.R, "red"));
    frame[kCorrectionGreenOffset] = lowByte(requireByte(data.G, "green"));
    frame[kCorrectionBlueOffset] = lowByte(requireByte(data.B, "blue"));
    return frame;
}

Frame getLightingCustom(std::string_view area, int page) {
    return header(enums::LightingCommand.at("ReadBack"), area, requirePage(page));
}

Frame getLightingCustomProtocol(std::string_view area, std::string_view protocol,
                                const LedGrid& data, int page) {
    Frame frame = header(enums::LightingCommand.at(protocol), area, requirePage(page));
    const std::vector<LedColor> all = flatten(data);
    const std::size_t first = static_cast<std::size_t>(page) * kLedsPerPage;
    std::vector<LedColor> slice;
    for (std::size_t i = first; i < all.size() && slice.size() < kLedsPerPage; ++i)
        slice.push_back(all[i]);
    putLeds(frame, slice);
    return frame;
}

Frame setLightingDirectDrive(std::string_view area, const std::vector<LedColor>& leds, int page) {
    Frame frame = header(enums::LightingCommand.at("DirectDrive"), area, requirePage(page));
    putLeds(frame, leds);
    return frame;
}

LightingBase lightingBaseData(const Bytes& answer, std::string_view lamp) {
    requireLength(answer, kBaseEnd);
    LightingBase record;
    record.area = areaName(answer);
    record.open = decodeState(record.area, answer[kStateOffset], lamp);
    record.mode = answer[kModeOffset];
    record.luminance = answer[kLuminanceOffset];
    record.speed = answer[kSpeedOffset];
    const auto direction = enumKeyOf(enums::LightingDirection, answer[kDirectionOffset]);
    record.direction = direction ? std::optional<std::string>(*direction) : std::nullopt;
    record.selectStaticColor = answer[kSelectStaticColorOffset];
    return record;
}

LightingPalette lightingPaletteData(const Bytes& answer) {
    requireLength(answer, kBodyOffset + kPaletteSize * kEntrySize);
    LightingPalette palette;
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const std::size_t at = kBodyOffset + i * kEntrySize;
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
    return cells <= 0 ? 0 : (cells + kLedsPerPage - 1) / kLedsPerPage;
}

std::vector<Frame> customPages(std::string_view area, std::string_view protocol,
                               const LedGrid& data, int pages) {
    std::vector<Frame> frames;
    for (int page = 0; page < pages; ++page)
        frames.push_back(getLightingCustomProtocol(area, protocol, data, page));
    return frames;
}

LedGrid gridFromPages(const std::vector<std::vector<LedColor>>& pages, int rows, int cols) {
    LedGrid grid(static_cast<std::size_t>(std::max(rows, 0)),
                 std::vector<LedColor>(static_cast<std::size_t>(std::max(cols, 0))));
    std::size_t row = 0;
    std::size_t col = 0;
    for (const auto& page : pages)
        for (const LedColor& led : page) {
            if (row >= grid.size() || grid[row].empty())
                return grid;
            grid[row][col] = led;
            if (++col == grid[row].size()) {
                col = 0;
                ++row;
            }
        }
    return grid;
}

std::vector<LedColor> flatten(const LedGrid& grid) {
    std::vector<LedColor> all;
    for (const auto& row : grid)
        all.insert(all.end(), row.begin(), row.end());
    return all;
}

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

} // namespace vantrel::lightingProtocol

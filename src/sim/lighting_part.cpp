/*
 * Plays the keyboard's side of the lighting protocol and holds the lighting state its answers are
 * built from. A request carries its command, area and record kind or page in bytes 1 to 3; handle
 * finds the area in the profile in use, stores what a write or custom frame brings and answers
 * from the stored state, so the sender sees the values as kept. Changes made on the keyboard
 * itself go through changeBase and leave as unsolicited reports. Both paths share one map of
 * profiles, filled with factory values on first access and emptied by a reset.
 */
#include "sim/lighting_part.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/lighting_protocol.h"
#include "sim/keyboard_context.h"
#include "sim/virtual_keyboard.h"

#include <algorithm>
#include <string>

namespace vantrel::sim {

namespace lp = lightingProtocol;

namespace {

constexpr int kRead = valueOf(enums::ReadWrite::Read);
constexpr int kWrite = valueOf(enums::ReadWrite::Write);
constexpr int kReadBack = valueOf(enums::LightingCommand::ReadBack);
constexpr int kCustom = valueOf(enums::LightingCommand::Custom);
constexpr int kDirectDrive = valueOf(enums::LightingCommand::DirectDrive);
constexpr int kBase = valueOf(enums::LightingConfig::Base);
constexpr int kPalette = valueOf(enums::LightingConfig::Palette);
constexpr int kColorCorrection = valueOf(enums::LightingConfig::ColorCorrection);

constexpr std::size_t kCommandOffset = 1;
constexpr std::size_t kAreaOffset = 2;
constexpr std::size_t kKindOffset = 3; // record kind, or page of per-LED frames
constexpr std::size_t kHeaderSize = 4;

// Factory lighting: everything on, a mid-bright first effect, a rainbow palette and colour
// correction at full scale.
constexpr int kFactoryLuminance = 80;
constexpr int kFactorySpeed = 50;
constexpr int kFullCorrection = 100;
constexpr int kMaxLevel = 100; // brightness and speed
// Palette entries count from zero, so eight colours make 7 the largest.
constexpr int kMaxPaletteEntry = static_cast<int>(kPaletteSize) - 1;
constexpr PaletteColor kFactoryPalette[kPaletteSize] = {
    {255, 0, 0, 0},   {255, 128, 0, 0}, {255, 255, 0, 0}, {0, 255, 0, 0},
    {0, 255, 255, 0}, {0, 0, 255, 0},   {128, 0, 255, 0}, {255, 255, 255, 0},
};

// What the firmware answers for an area or record it does not have: the request's header.
Frame headerOnly(const Frame& request) {
    Frame answer{};
    std::copy_n(request.begin(), kHeaderSize, answer.begin());
    return answer;
}

// A frame built by the codec as a write, turned into the answer to `request`.
Frame answering(const Frame& request, Frame answer) {
    // Without this, a read would be answered with the codec's write command.
    answer[kCommandOffset] = request[kCommandOffset];
    return answer;
}

enums::LightingArea areaOf(int index) {
    const auto area = fromValue<enums::LightingArea>(index);
    // Indexes taken from stored areas have already passed this check in factoryAreas.
    if (!area)
        throw Error(ErrorKind::BadInput, "no lighting area " + std::to_string(index));
    return *area;
}

// The base record must be decoded and encoded with the same lamp kind, because the set of on/off
// states depends on it.
LampKind lampOf(const LightingPart::Area& area) {
    return area.doubleLit ? LampKind::DoubleLighting : LampKind::SingleLighting;
}

Frame baseFrame(const LightingPart::Area& area) {
    return lp::setLightingBaseProtocol(area.base, lampOf(area));
}

// Takes the custom colours, not the driven ones, so direct drive leaves read back unchanged. The
// Custom command set here is replaced in answering.
Frame pageFrame(const LightingPart::Area& area, int page) {
    return lp::getLightingCustomProtocol(areaOf(area.index), enums::LightingCommand::Custom,
                                         LedGrid{area.leds}, page);
}

// Copies the fifteen LEDs of a page into a row-major grid; slots past its end are dropped.
void storePage(std::vector<LedColor>& leds, int page, const std::vector<LedColor>& pageLeds) {
    // Page 2 starts at LED 30; in a grid of 40 it fills 30 to 39 and its last five colours are
    // dropped. A page wholly past the end stores nothing.
    const std::size_t first = static_cast<std::size_t>(page) * kLedsPerPage;
    for (std::size_t k = 0; k < pageLeds.size() && first + k < leds.size(); ++k)
        leds[first + k] = pageLeds[k];
}

} // namespace

LightingPart::LightingPart(KeyboardState& state) {
    // The listener captures this, so the part must stay at its address and outlive any reset
    // raised through the state.
    state.resetListeners[commandClass()] = [this](int scope) {
        if (scope == valueOf(enums::RestoreScope::All) ||
            scope == valueOf(enums::RestoreScope::Lighting))
            resetToFactory();
    };
}

int LightingPart::commandClass() const {
    return valueOf(enums::CommandClass::Lighting);
}

void LightingPart::resetToFactory() {
    // Emptying the map is enough, since areasOf rebuilds a profile when it is next used. Area
    // pointers obtained earlier dangle after this.
    m_profiles.clear();
}

LightingPart::Areas LightingPart::factoryAreas(const KeyFacts& facts) {
    Areas areas;
    for (const auto& [index, effectCount, rows, cols] : facts.lightingAreas) {
        // Must come before the areaOf call below, which would throw for such an index.
        if (!fromValue<enums::LightingArea>(index))
            continue; // no frame can name it
        Area area;
        area.index = index;
        area.effectCount = effectCount;
        area.rows = rows;
        area.cols = cols;
        area.doubleLit = index == valueOf(enums::LightingArea::Keyboard) && facts.doubleLighting;
        area.base = {areaOf(index), enums::LightingSwitch::Open,       0, kFactoryLuminance,
                     kFactorySpeed, enums::LightingDirection::Forward, 0};
        std::copy(std::begin(kFactoryPalette), std::end(kFactoryPalette),
                  area.palette.staticColors.begin());
        area.correction = {kFullCorrection, kFullCorrection, kFullCorrection};
        // The grid size is fixed here and storePage never grows it; a negative product counts as
        // an empty grid.
        area.leds.assign(static_cast<std::size_t>(std::max(rows * cols, 0)), LedColor{});
        area.driven = area.leds;
        areas.push_back(std::move(area));
    }
    return areas;
}

void LightingPart::keepInRange(Area& area) {
    LightingBase& base = area.base;
    // With five effects, mode 9 becomes 4. The inner max keeps the upper bound at 0 when there are
    // no effects, as std::clamp needs bounds in order.
    base.mode = std::clamp(base.mode, 0, std::max(area.effectCount - 1, 0));
    base.luminance = std::min(base.luminance, kMaxLevel);
    base.speed = std::min(base.speed, kMaxLevel);
    base.selectStaticColor = std::min(base.selectStaticColor, kMaxPaletteEntry);
    // A record that arrives without a direction gets one here, so the stored base always holds a
    // value.
    if (!base.direction)
        base.direction = enums::LightingDirection::Forward;
}

LightingPart::Areas& LightingPart::areasOf(const KeyboardState& state) {
    // Profiles are created lazily, so even a read may insert one. Adding a profile leaves
    // references to the others valid, as std::map does not move its elements.
    auto it = m_profiles.find(state.profileSlot);
    if (it == m_profiles.end())
        it = m_profiles.emplace(state.profileSlot, factoryAreas(state.model.keys)).first;
    return it->second;
}

LightingPart::Area* LightingPart::find(const KeyboardState& state, int index) {
    for (Area& area : areasOf(state))
        if (area.index == index)
            return &area;
    return nullptr;
}

const LightingPart::Area* LightingPart::area(const KeyboardState& state, int index) {
    return find(state, index);
}

std::optional<Frame> LightingPart::changeBase(const KeyboardState& state, int index,
                                              const std::function<void(LightingBase&)>& change) {
    // For an unknown area the change function is not called at all.
    Area* area = find(state, index);
    if (!area)
        return std::nullopt;
    // The callback may set any value; the limits are applied afterwards and the report is built
    // last, so it shows what was really stored.
    change(area->base);
    keepInRange(*area);
    // The keyboard reports the change the way it answers a read of the record.
    Frame report = baseFrame(*area);
    report[kCommandOffset] = static_cast<std::uint8_t>(kRead);
    return report;
}

std::vector<Frame> LightingPart::handle(const Frame& request, KeyboardContext& ctx) {
    const int command = request[kCommandOffset];
    const int kind = request[kKindOffset];
    const Bytes bytes = toBytes(request);
    Area* area = find(ctx.state(), request[kAreaOffset]);
    // Handled before the check for a missing area, because an unknown area must stay unanswered
    // here too.
    if (command == kDirectDrive) {
        // Direct drive is never answered.
        if (area)
            storePage(area->driven, kind, lp::lightingCustomData(bytes));
        return {};
    }
    // Tested ahead of the area, so an unknown command is echoed whole even when its area does not
    // exist.
    if (command != kRead && command != kWrite && command != kReadBack && command != kCustom)
        return {echoFrame(request)};
    if (!area)
        return {headerOnly(request)};

    // For read back and custom frames byte 3 is a page number, so both must return before it is
    // compared with the record kinds.
    if (command == kReadBack)
        return {answering(request, pageFrame(*area, kind))};
    if (command == kCustom) {
        storePage(area->leds, kind, lp::lightingCustomData(bytes));
        return {answering(request, pageFrame(*area, kind))};
    }
    // A write stores and then shares the answers of a read below. A decoded brightness of 130 is
    // thus kept and answered as 100.
    if (command == kWrite) {
        if (kind == kBase) {
            area->base = lp::lightingBaseData(bytes, lampOf(*area));
            keepInRange(*area);
        } else if (kind == kPalette) {
            // Palette and correction are kept as decoded; keepInRange covers the base record only.
            area->palette = lp::lightingPaletteData(bytes);
        } else if (kind == kColorCorrection) {
            area->correction = lp::lightingColorCorrectionData(bytes);
        }
    }
    const enums::LightingArea areaName = areaOf(area->index);
    if (kind == kBase)
        return {answering(request, baseFrame(*area))};
    if (kind == kPalette)
        return {answering(request, lp::setLightingPaletteProtocol(areaName, area->palette))};
    if (kind == kColorCorrection)
        return {
            answering(request, lp::setLightingColorCorrectionProtocol(areaName, area->correction))};
    // Reached by reads and writes of an unknown record kind, which have stored nothing.
    return {headerOnly(request)};
}

namespace {

bool changeOnKeyboard(VirtualKeyboard& keyboard, int area,
                      const std::function<void(LightingBase&)>& change) {
    auto* part = keyboard.part<LightingPart>();
    if (!part)
        return false;
    // Acts on the profile in use, the same one a request would reach.
    const auto report = part->changeBase(keyboard.state(), area, change);
    if (!report)
        return false;
    keyboard.sendUnsolicited(toBytes(*report));
    return true;
}

} // namespace

// A mode past the last effect is cut, not refused, so the result is still true.
bool setLightingModeOnKeyboard(VirtualKeyboard& keyboard, int mode, int area) {
    return changeOnKeyboard(keyboard, area, [mode](LightingBase& base) { base.mode = mode; });
}

// A double-lit area also goes straight to Open or Close; its two half-lit states cannot be reached
// from here.
bool switchLightingOnKeyboard(VirtualKeyboard& keyboard, bool on, int area) {
    return changeOnKeyboard(keyboard, area, [on](LightingBase& base) {
        base.open = on ? enums::LightingSwitch::Open : enums::LightingSwitch::Close;
    });
}

} // namespace vantrel::sim

/*
 * Answers the keyboard-wide settings and the shell colour. Facts about the model are read straight
 * from it, while settings the host can change live either in the shared state (system type,
 * profile slot, profile names) or in the part itself (report rate, sleep time, default axis,
 * colour). A write is applied first and the answer then built from the stored value, so the host
 * sees what was kept. Both parts register a listener in the state that restores their values for a
 * given reset scope. Calibration goes on after its answer through steps scheduled on the context.
 */
#include "sim/global_part.h"

#include "protocol/enums.h"
#include "sim/answer_frames.h"
#include "sim/keyboard_context.h"

#include <algorithm>

namespace vantrel::sim {

namespace {

constexpr int kResetFactory = valueOf(enums::GlobalCommand::ResetFactory);
constexpr int kSaveParam = valueOf(enums::GlobalCommand::SaveParam);
constexpr int kConfigSwitch = valueOf(enums::GlobalCommand::ConfigSwitch);
constexpr int kSystemSetting = valueOf(enums::GlobalCommand::SystemSetting);
constexpr int kReportRateSetting = valueOf(enums::GlobalCommand::ReportRateSetting);
constexpr int kCalibrationSetting = valueOf(enums::GlobalCommand::CalibrationSetting);
constexpr int kAxisLibraryQuery = valueOf(enums::GlobalCommand::AxisLibraryQuery);
constexpr int kEffectAreaQuery = valueOf(enums::GlobalCommand::EffectAreaQuery);
constexpr int kModifyDefaultAxis = valueOf(enums::GlobalCommand::ModifyDefaultAxis);
constexpr int kDoubleLightingQuery = valueOf(enums::GlobalCommand::DoubleLightingQuery);
constexpr int kSpecialLightingQuery = valueOf(enums::GlobalCommand::SpecialLightingQuery);
constexpr int kRtPrecisionQuery = valueOf(enums::GlobalCommand::RtPrecisionQuery);
constexpr int kSleepTimeQuery = valueOf(enums::GlobalCommand::SleepTimeQuery);
constexpr int kMacroSpaceInfoQuery = valueOf(enums::GlobalCommand::MacroSpaceInfoQuery);

constexpr int kReadList = valueOf(enums::ListReadWrite::ReadList);
constexpr int kRead = valueOf(enums::ListReadWrite::Read);
constexpr int kWrite = valueOf(enums::ListReadWrite::Write);
// The profile message reads and writes names with selectors 3 and 4.
constexpr int kNameRead = 3;
constexpr int kNameWrite = 4;
// The default axis is written with selector 0 and read with 1.
constexpr int kAxisWrite = 0;
constexpr int kAxisRead = 1;
// The sleep time is read with selector 1 and written with 0.
constexpr int kSleepRead = 1;
constexpr int kSleepWrite = 0;

constexpr int kOpen = valueOf(enums::CalibrationSwitch::Open);
constexpr int kClose = valueOf(enums::CalibrationSwitch::Close);

constexpr int kScopeAll = valueOf(enums::RestoreScope::All);
constexpr int kScopeLighting = valueOf(enums::RestoreScope::Lighting);
constexpr int kScopeAxis = valueOf(enums::RestoreScope::Axis);
constexpr int kSystemCount = 2; // WIN, MAC

// Frame layout of the class: selector (access mode, scope or switch) at byte 2, the value of a
// request or an answer at byte 3, lists after a count byte from byte 4 on.
constexpr std::size_t kSelectorOffset = 2;
constexpr std::size_t kValueOffset = 3;
constexpr std::size_t kListOffset = 4;
constexpr std::size_t kEchoBytes = 3;   // class, sub-command, selector
constexpr std::size_t kNameOffset = 4;  // the profile name field
constexpr std::size_t kSleepOffset = 3; // 16-bit minutes
constexpr std::size_t kMacroCountOffset = 3;
constexpr std::size_t kMacroBudgetOffset = 4; // 16-bit
constexpr std::size_t kAreaBytes = 4;         // index, effect count, rows, cols
constexpr std::size_t kWordBytes = 2;

// Special lighting is answered as an index into the possible LED counts under the space bar.
constexpr int kSpecialLightingCounts[] = {1, 3, 5};

// Class 10.
constexpr int kShellColorCommand = 1;
constexpr std::size_t kColorOffset = 3; // R, G, B

Frame valueAnswer(const Frame& request, int value) {
    Frame answer = echoHeader(request, kEchoBytes);
    // One byte only: a larger value keeps its low 8 bits, so 300 would go out as 44.
    answer[kValueOffset] = static_cast<std::uint8_t>(value);
    return answer;
}

// A count byte, then the entries from byte 4 on; entries past the frame's end are left out.
template <class T, class Put>
Frame listAnswer(const Frame& request, const std::vector<T>& entries, std::size_t entryBytes,
                 Put put) {
    Frame answer = echoHeader(request, kEchoBytes);
    // The division rounds down, so an entry is sent whole or not at all, and byte 3 holds the
    // number sent rather than the number known. Entry i starts at 4 + i * entryBytes: with 4-byte
    // areas the second one begins at byte 8.
    const std::size_t count = std::min(entries.size(), (kFrameSize - kListOffset) / entryBytes);
    answer[kValueOffset] = static_cast<std::uint8_t>(count);
    for (std::size_t i = 0; i < count; ++i)
        put(answer, kListOffset + i * entryBytes, entries[i]);
    return answer;
}

Frame systemSetting(const Frame& request, KeyboardState& state) {
    const int selector = request[kSelectorOffset];
    // The list answer is count 2 at byte 3, then types 0 and 1 at bytes 4 and 5.
    if (selector == kReadList)
        return listAnswer(request, std::vector<int>{0, 1}, 1,
                          [](Frame& f, std::size_t at, int type) { f[at] = lowByte(type); });
    // A type of 2 or more is ignored, and the common return below then answers with the type still
    // stored.
    if (selector == kWrite && request[kValueOffset] < kSystemCount)
        state.systemType = request[kValueOffset];
    if (selector == kRead || selector == kWrite)
        return valueAnswer(request, state.systemType);
    return echoFrame(request);
}

Frame axisLibrary(const Frame& request, const Model& model) {
    return listAnswer(request, model.keys.axisIds, kWordBytes,
                      [](Frame& f, std::size_t at, std::uint16_t id) { putWord(f, at, id); });
}

Frame lightingAreas(const Frame& request, const Model& model) {
    return listAnswer(request, model.keys.lightingAreas, kAreaBytes,
                      [](Frame& f, std::size_t at, const std::array<int, 4>& area) {
                          for (std::size_t i = 0; i < area.size(); ++i)
                              f[at + i] = lowByte(area[i]);
                      });
}

Frame specialLighting(const Frame& request, const Model& model) {
    const auto* first = std::begin(kSpecialLightingCounts);
    // The answer is the position, not the count: 3 LEDs give 1. A count that is not in the table
    // gives 3, one past the last index.
    const auto* found =
        std::find(first, std::end(kSpecialLightingCounts), model.keys.specialLighting);
    return valueAnswer(request, static_cast<int>(found - first));
}

Frame macroSpace(const Frame& request, const Model& model) {
    Frame answer = echoHeader(request, kEchoBytes);
    answer[kMacroCountOffset] = lowByte(model.keys.macroSlotCount);
    // A budget of 300 goes out as 2C 01 in bytes 4 and 5.
    putWord(answer, kMacroBudgetOffset, static_cast<std::uint16_t>(model.keys.macroActionBudget));
    return answer;
}

// Moves the keys of a running calibration on the host's timeline until the run ends.
void scheduleCalibrationStep(KeyboardContext& ctx) {
    SensorBoard& sensors = ctx.state().sensors;
    // The run number is remembered so that a step left over from an earlier run ends itself once
    // the number has changed, instead of going on as a second chain of steps.
    const int run = sensors.run();
    ctx.schedule(SensorBoard::kStepMs, [&ctx, &sensors, run] {
        // Nothing here cancels a scheduled step, so the chain ends at this test: one last callback
        // finds the calibration over and does not schedule again.
        if (!sensors.calibrating() || sensors.run() != run)
            return;
        sensors.step();
        scheduleCalibrationStep(ctx);
    });
}

} // namespace

GlobalPart::GlobalPart(KeyboardState& state) {
    reset(state, kScopeAll);
    // The entry is keyed by command class and holds `this`, so the part must stay at its address
    // as long as the state may call it.
    state.resetListeners[commandClass()] = [this, &state](int scope) {
        reset(state, scope);
        // Values in the shared state go back only on a full reset; the constructor leaves them
        // alone, since it calls reset() and not this listener.
        if (scope == kScopeAll) {
            state.profiles.resetNames();
            state.systemType = 0;
            state.profileSlot = 0;
        }
    };
}

// Each value follows its own scopes: Axis restores the default axis alone, Lighting the sleep time
// alone, All the three of them. Another scope changes nothing here.
void GlobalPart::reset(const KeyboardState& state, int scope) {
    const KeyFacts& facts = state.model.keys;
    if (scope == kScopeAll)
        m_reportRate = facts.defaultReportRate;
    if (scope == kScopeAll || scope == kScopeLighting)
        m_sleepMinutes = facts.sleepMinutes;
    if (scope == kScopeAll || scope == kScopeAxis)
        m_defaultAxis = facts.defaultAxis;
}

int GlobalPart::commandClass() const {
    return valueOf(enums::CommandClass::Global);
}

std::vector<Frame> GlobalPart::handle(const Frame& request, KeyboardContext& ctx) {
    KeyboardState& state = ctx.state();
    const Model& model = state.model;
    const int selector = request[kSelectorOffset];
    switch (request[1]) {
    case kResetFactory:
        // An unknown scope is not passed on, yet the answer repeats it in bytes 2 and 3 just like
        // a known one.
        if (fromValue<enums::RestoreScope>(selector))
            state.factoryReset(selector);
        return {valueAnswer(request, selector)};
    case kSaveParam: // everything is kept as soon as it is written
        return {valueAnswer(request, selector)};
    case kConfigSwitch:
        return {configSwitch(request, state, model)};
    case kSystemSetting:
        return {systemSetting(request, state)};
    case kReportRateSetting:
        return {reportRateAnswer(request, model)};
    case kCalibrationSetting:
        return {calibration(request, ctx)};
    case kAxisLibraryQuery:
        return {axisLibrary(request, model)};
    case kEffectAreaQuery:
        return {lightingAreas(request, model)};
    case kModifyDefaultAxis:
        return {defaultAxisAnswer(request)};
    case kDoubleLightingQuery:
        return {valueAnswer(request, model.keys.doubleLighting ? 1 : 0)};
    case kSpecialLightingQuery:
        return {specialLighting(request, model)};
    case kRtPrecisionQuery:
        return {valueAnswer(request, model.keys.rtPrecisionUm)};
    case kSleepTimeQuery:
        return {sleepTime(request)};
    case kMacroSpaceInfoQuery:
        return {macroSpace(request, model)};
    default:
        return {echoFrame(request)};
    }
}

Frame GlobalPart::configSwitch(const Frame& request, KeyboardState& state, const Model& model) {
    const int selector = request[kSelectorOffset];
    const int slot = request[kValueOffset];
    const bool validSlot = slot < kProfileCount;
    switch (selector) {
    case kReadList:
        // Limited to kProfileCount so that the host is not told of a slot the range check above
        // would refuse.
        return valueAnswer(request, std::clamp(model.keys.profileSlots, 0, kProfileCount));
    case kWrite:
        if (validSlot)
            state.profileSlot = slot;
        return valueAnswer(request, state.profileSlot);
    case kRead:
        return valueAnswer(request, state.profileSlot);
    case kNameWrite:
    case kNameRead: {
        // No profile can be looked up, so the answer drops even the selector and the slot.
        if (!validSlot)
            return echoFrame(request);
        // A reference, so a write changes the stored profile and the answer reads back the new
        // name. The whole fixed field is copied, leaving no bytes of the previous name. The active
        // slot is not touched.
        ProfileName& name = state.profiles.profile(slot).name;
        if (selector == kNameWrite)
            std::copy_n(request.begin() + kNameOffset, name.size(), name.begin());
        Frame answer = valueAnswer(request, slot);
        std::copy(name.begin(), name.end(), answer.begin() + kNameOffset);
        return answer;
    }
    default:
        return echoFrame(request);
    }
}

Frame GlobalPart::calibration(const Frame& request, KeyboardContext& ctx) {
    const int selector = request[kSelectorOffset];
    SensorBoard& sensors = ctx.state().sensors;
    if (selector == kOpen) {
        // Opening comes first: scheduleCalibrationStep() remembers the run number and must see
        // that of the new run.
        sensors.open();
        scheduleCalibrationStep(ctx);
    } else if (selector == kClose) {
        sensors.close();
    } else {
        return echoFrame(request);
    }
    return valueAnswer(request, selector);
}

Frame GlobalPart::reportRateAnswer(const Frame& request, const Model& model) {
    const int selector = request[kSelectorOffset];
    const std::vector<int>& rates = model.keys.reportRates;
    if (selector == kReadList)
        return listAnswer(request, rates, 1,
                          [](Frame& f, std::size_t at, int rate) { f[at] = lowByte(rate); });
    // A rate the keyboard does not offer is refused; the answer shows the rate kept.
    const int asked = request[kValueOffset];
    // With rates 1, 2 and 4 on offer, asking for 3 changes nothing and is answered with the
    // present rate.
    if (selector == kWrite && std::find(rates.begin(), rates.end(), asked) != rates.end())
        m_reportRate = asked;
    if (selector == kRead || selector == kWrite)
        return valueAnswer(request, m_reportRate);
    return echoFrame(request);
}

Frame GlobalPart::sleepTime(const Frame& request) {
    const int selector = request[kSelectorOffset];
    // The full range of 0 to 65535 minutes is accepted; bytes 2C 01 mean 300.
    if (selector == kSleepWrite)
        m_sleepMinutes = fromLe16(request[kSleepOffset], request[kSleepOffset + 1]);
    else if (selector != kSleepRead)
        return echoFrame(request);
    Frame answer = echoHeader(request, kEchoBytes);
    // Minutes need two bytes; valueAnswer(), with its single byte, would cut values above 255.
    putWord(answer, kSleepOffset, static_cast<std::uint16_t>(m_sleepMinutes));
    return answer;
}

Frame GlobalPart::defaultAxisAnswer(const Frame& request) {
    const int selector = request[kSelectorOffset];
    // A write goes on to the same answer as a read, so the host gets its value back; another
    // selector gets the bare echo.
    if (selector == kAxisWrite)
        m_defaultAxis = request[kValueOffset];
    else if (selector != kAxisRead)
        return echoFrame(request);
    return valueAnswer(request, m_defaultAxis);
}

// The colour starts as the model's and returns to it only on a full reset; a reset limited to
// lighting keeps the host's colour.
ShellColorPart::ShellColorPart(KeyboardState& state) : m_color(state.model.keys.shellColor) {
    state.resetListeners[commandClass()] = [this, &state](int scope) {
        if (scope == kScopeAll)
            m_color = state.model.keys.shellColor;
    };
}

int ShellColorPart::commandClass() const {
    return enums::kShellColorClass;
}

std::vector<Frame> ShellColorPart::handle(const Frame& request, KeyboardContext&) {
    const int selector = request[kSelectorOffset];
    // One test turns away both another sub-command and an unknown selector, so from here on the
    // selector is a read or a write.
    if (request[1] != kShellColorCommand || (selector != kRead && selector != kWrite))
        return {echoFrame(request)};
    if (selector == kWrite)
        std::copy_n(request.begin() + kColorOffset, m_color.size(), m_color.begin());
    Frame answer = echoHeader(request, kEchoBytes);
    std::copy(m_color.begin(), m_color.end(), answer.begin() + kColorOffset);
    return {answer};
}

} // namespace vantrel::sim

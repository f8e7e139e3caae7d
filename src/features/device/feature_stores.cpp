/*
 * Pulls each feature's settings off the keyboard through the SDK's controllers and hands them to
 * the UI. The travel and advanced-key reads return their result to the caller and store nothing,
 * while the other getters await the answer, put it into their member and emit `changed`. Requests
 * go out one after another, as each is awaited before the next. The lighting reads address the
 * area `setArea` last chose, so that call has to come before them.
 */
#include "features/device/feature_stores.h"

namespace vantrel {

namespace {

// Actions per macro page.
constexpr int kMacroActionsPerPage = 15;
// Slots read when the keyboard reported none.
constexpr int kDefaultMacroSlots = 16;

// Each channel is padded to two hex digits: 10, 0, 255 becomes "#0a00ff", not "#a0ff".
QString paletteText(const PaletteColor& c) {
    return QStringLiteral("#%1%2%3")
        .arg(c.R, 2, 16, QLatin1Char('0'))
        .arg(c.G, 2, 16, QLatin1Char('0'))
        .arg(c.B, 2, 16, QLatin1Char('0'));
}

} // namespace

PerformanceStore::PerformanceStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

// Keys with code 0 get no placeholder, so the result can be shorter than `keys` and its indexes
// need not match.
QCoro::Task<std::vector<TravelRecord>>
PerformanceStore::getPerformance(std::vector<KeyRecord> keys) {
    std::vector<TravelRecord> records;
    for (const KeyRecord& key : keys)
        if (key.keyValue != 0)
            records.push_back(
                co_await m_sdk.performanceController().getPerformance(key.row, key.col));
    co_return records;
}

void PerformanceStore::clearAxisList() {
    m_axisList.clear();
    emit changed();
}

HighLevelKeyStore::HighLevelKeyStore(DeviceSdk& sdk, QObject* parent)
    : QObject(parent), m_sdk(sdk) {}

QCoro::Task<KeyboardLayout> HighLevelKeyStore::getHighLevelKeys(KeyboardLayout layout) {
    for (auto& row : layout)
        for (KeyRecord& key : row) {
            // A position without a code keeps the `advancedKeys` it came in with.
            if (key.keyValue == 0)
                continue;
            const std::optional<HigherKeyRecord> record =
                co_await m_sdk.higherKeyController().getHigherKey(key.row, key.col);
            // A missing record or mode 0 means no advanced key; the reset removes a value left in
            // the layout by an earlier read.
            if (record && record->mode() > 0)
                key.advancedKeys = record;
            else
                key.advancedKeys.reset();
        }
    emit changed();
    co_return layout;
}

MacroStore::MacroStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

// Gathers all headers first, then the actions slot by slot, in a local list; a throw midway leaves
// the published macros and the current number as they were.
QCoro::Task<void> MacroStore::getMacroAllData(int macroCount) {
    const int slotCount = macroCount > 0 ? macroCount : kDefaultMacroSlots;
    std::vector<MacroSlot> data;
    for (int slot = 0; slot < slotCount; ++slot)
        data.push_back(MacroSlot{co_await m_sdk.macroController().getMacroMode(slot), {}});
    for (MacroSlot& slot : data) {
        // Rounds up: 15 actions need (15 + 14) / 15 = 1 page, 16 need 30 / 15 = 2, and an empty
        // macro gives 14 / 15 = 0, so nothing is requested.
        const int pages = (slot.header.actNum + kMacroActionsPerPage - 1) / kMacroActionsPerPage;
        for (int page = 0; page < pages; ++page) {
            const MacroPage answer =
                co_await m_sdk.macroController().getMacroData(slot.header.macroId, page);
            slot.actions.insert(slot.actions.end(), answer.macros.begin(), answer.macros.end());
        }
    }
    m_macroData = std::move(data);
    m_currentMacroNum = 0;
    emit changed();
}

void MacroStore::reset() {
    m_macroData.clear();
    m_currentMacroNum = 0;
    emit changed();
}

LightingStore::LightingStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

// Only selects the target; base, colours and correction still belong to the previous area until
// the getters run again.
void LightingStore::setArea(enums::LightingArea area, int index) {
    m_state.area = area;
    m_state.areaIndex = index;
    emit changed();
}

// Areas other than the keyboard are read as `SingleLighting` whatever `lamp` says. The choice is
// stored before the read, so it stands, and is announced, even when that fails.
QCoro::Task<void> LightingStore::getLightingBase(LampKind lamp) {
    const LampKind effective =
        m_state.area == enums::LightingArea::Keyboard ? lamp : LampKind::SingleLighting;
    m_state.lamp = effective;
    std::optional<LightingBase> base;
    try {
        base = co_await m_sdk.lightingController().getLightingBase(m_state.area, effective);
    } catch (...) {
        base.reset(); // the working copy stays; the load goes on with the palette
    }
    if (base)
        m_state.base = *base;
    emit changed();
}

QCoro::Task<void> LightingStore::getLightingPalette() {
    const LightingPalette palette =
        co_await m_sdk.lightingController().getLightingPalette(m_state.area);
    QStringList colors;
    for (const PaletteColor& c : palette.staticColors)
        colors << paletteText(c);
    m_state.staticColors = colors;
    emit changed();
}

QCoro::Task<void> LightingStore::getLightingColorCorrection() {
    m_state.colorCorrection =
        co_await m_sdk.lightingController().getLightingColorCorrection(m_state.area);
    emit changed();
}

// Also returns to the keyboard area, so another area must be chosen again before its next read.
void LightingStore::reset() {
    m_state = LightingState{};
    emit changed();
}

DisplayerStore::DisplayerStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> DisplayerStore::getDisplayerInfo() {
    m_info = co_await m_sdk.displayerController().getDisplayerInfo();
    emit changed();
}

void DisplayerStore::reset() {
    m_info = {};
    emit changed();
}

VoiceStore::VoiceStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> VoiceStore::getVoiceParams() {
    m_params = co_await m_sdk.voiceController().getVoiceParams();
    emit changed();
}

void VoiceStore::reset() {
    m_params = {};
    emit changed();
}

HandleStore::HandleStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> HandleStore::getKeyboardMode() {
    m_state = co_await m_sdk.handleController().getKeyboardMode();
    emit changed();
}

void HandleStore::reset() {
    m_state = {};
    emit changed();
}

ThreeModeStore::ThreeModeStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> ThreeModeStore::getThreeModeBasicInfo() {
    m_info = co_await m_sdk.threeModeController().getBasicInfo();
    emit changed();
}

QCoro::Task<void> ThreeModeStore::getThreeModeSleepTime() {
    m_sleep = co_await m_sdk.threeModeController().getSleepTime();
    emit changed();
}

void ThreeModeStore::reset() {
    m_info.reset();
    m_sleep = {};
    emit changed();
}

} // namespace vantrel

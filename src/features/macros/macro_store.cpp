#include "features/macros/macro_store.h"

namespace vantrel {

namespace {

// Actions per macro page.
constexpr int kMacroActionsPerPage = 15;
// Slots read when the keyboard reported none.
constexpr int kDefaultMacroSlots = 16;

} // namespace

MacroStore::MacroStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> MacroStore::getMacroAllData(int macroCount) {
    MacroController& macros = m_sdk.macroController();
    const int slotCount = macroCount > 0 ? macroCount : kDefaultMacroSlots;
    std::vector<MacroSlot> data;
    for (int slot = 0; slot < slotCount; ++slot)
        data.push_back(MacroSlot{co_await macros.getMacroMode(slot), {}});
    for (MacroSlot& slot : data) {
        const int pages = (slot.header.actNum + kMacroActionsPerPage - 1) / kMacroActionsPerPage;
        for (int page = 0; page < pages; ++page) {
            const MacroPage answer = co_await macros.getMacroData(slot.header.macroId, page);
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

} // namespace vantrel

#include "features/macros/macro_store.h"

#include "protocol/macro_protocol.h"

#include <algorithm>

namespace vantrel {

namespace {

// Slots read when the keyboard reported none.
constexpr int kDefaultMacroSlots = 16;

} // namespace

MacroStore::MacroStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

QCoro::Task<void> MacroStore::getMacroAllData(int macroCount, int macroNumber) {
    MacroController& macros = m_sdk.macroController();
    const int slotCount = macroCount > 0 ? macroCount : kDefaultMacroSlots;
    int room = macroNumber > 0 ? macroNumber : macroProtocol::kDefaultMacroActionBudget;
    std::vector<MacroSlot> data;
    for (int slot = 0; slot < slotCount; ++slot)
        data.push_back(MacroSlot{co_await macros.getMacroMode(slot), {}});
    for (MacroSlot& slot : data) {
        slot.actions = co_await macros.readMacroActions(slot.header, room);
        room -= std::max(slot.header.actNum, 0);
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

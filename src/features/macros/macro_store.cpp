/*
 * Keeps a copy of the keyboard's macro slots and their action total. Reads and writes build a
 * complete new list and hand it to commit, which replaces the old one, refreshes the total and
 * emits changed. A read or write that throws before that leaves the stored macros as they were.
 */
#include "features/macros/macro_store.h"

#include "features/macros/macro_budget.h"
#include "protocol/error.h"
#include "protocol/macro_protocol.h"

#include <algorithm>

namespace vantrel {

MacroStore::MacroStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

const MacroSlot* MacroStore::slot(int macroId) const {
    for (const MacroSlot& slot : m_macroData)
        if (slot.header.macroId == macroId)
            return &slot;
    return nullptr;
}

QCoro::Task<void> MacroStore::getMacroAllData(int macroCount, int macroNumber) {
    MacroController& macros = m_sdk.macroController();
    const int slotCount = macroCount > 0 ? macroCount : macroProtocol::kDefaultMacroSlots;
    // Room left for the slots still to be read: starting from 960, a header with 100 actions
    // leaves 860 for the next slot.
    int room = macroActionBudget(macroNumber);
    std::vector<MacroSlot> data;
    for (int slot = 0; slot < slotCount; ++slot)
        data.push_back(MacroSlot{co_await macros.getMacroMode(slot), {}});
    for (MacroSlot& slot : data) {
        slot.actions = co_await macros.readMacroActions(slot.header, room);
        room -= std::max(slot.header.actNum, 0);
    }
    commit(std::move(data));
}

QCoro::Task<MacroWriteResult>
MacroStore::writeMacro(MacroModeRecord header, std::vector<MacroAction> actions, int macroNumber) {
    // Held until the coroutine ends, by return or exception, so isWriting covers the whole write.
    const auto writing = m_writes.mark();
    // The count comes from the list; whatever the caller put in the header is overwritten.
    header.actNum = int(actions.size());
    if (!fitsMacroBudget(m_macroData, header.macroId, header.actNum, macroNumber))
        throw Error(ErrorKind::BadInput, macroBudgetRefusal(macroNumber));
    const MacroWriteResult written =
        co_await m_sdk.macroController().writeMacro(header, std::move(actions));
    // Copied after the await, so that changes committed while the write was pending are kept.
    std::vector<MacroSlot> data = m_macroData;
    MacroSlot stored{written.header, {}};
    for (const MacroPage& page : written.pages)
        stored.actions.insert(stored.actions.end(), page.macros.begin(), page.macros.end());
    auto place = std::find_if(data.begin(), data.end(), [&](const MacroSlot& slot) {
        return slot.header.macroId == header.macroId;
    });
    if (place != data.end())
        *place = std::move(stored);
    else
        data.push_back(std::move(stored));
    commit(std::move(data));
    co_return written;
}

QCoro::Task<void> MacroStore::readOrMarkUnread(int macroCount, int macroNumber) {
    std::exception_ptr failure;
    try {
        co_await getMacroAllData(macroCount, macroNumber);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Other kinds of failure go on to the caller, with the store untouched.
    if (errorKindOf(failure) != ErrorKind::BadAnswer)
        std::rethrow_exception(failure);
    commit({});
    // Set after commit, which clears the reason; the second signal lets listeners see it.
    m_readFailure = QString::fromStdString(failureTextOf(failure));
    emit changed();
}

void MacroStore::commit(std::vector<MacroSlot> data) {
    m_readFailure.clear();
    m_macroData = std::move(data);
    m_currentMacroNum = macroActionsInUse(m_macroData);
    emit changed();
}

void MacroStore::reset() {
    commit({});
}

} // namespace vantrel

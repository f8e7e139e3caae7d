/*
 * Reads and writes macros as a header plus numbered pages of actions. Reading is sequential,
 * because the action count in the header decides how many pages to fetch. Writing packs all pages
 * first, then starts the header and page exchanges together and collects their answers afterwards.
 * The single-exchange methods serve as building blocks for the whole-macro ones.
 */
#include "device/controllers/macro_controller.h"

#include "device/await_in_order.h"
#include "device/controllers/echoed_write.h"
#include "device/device_base.h"
#include "protocol/macro_protocol.h"

#include <algorithm>
#include <exception>

namespace vantrel {

QCoro::Task<MacroModeRecord> MacroController::getMacroMode(int macroId) {
    co_return co_await m_base.sendProtocol(macroProtocol::macroMode(macroId),
                                           macroProtocol::macroModeRecData);
}

QCoro::Task<MacroModeRecord> MacroController::setMacroMode(MacroModeRecord header) {
    co_return co_await sendEchoedWrite(m_base, macroProtocol::setMacroMode(header),
                                       macroProtocol::macroModeRecData, "macro header");
}

QCoro::Task<MacroPage> MacroController::getMacroData(int macroId, int offset) {
    co_return co_await m_base.sendProtocol(macroProtocol::macroData(macroId, offset),
                                           macroProtocol::macroRecData);
}

QCoro::Task<MacroPage> MacroController::setMacroData(int macroId, int offset,
                                                     std::vector<MacroAction> actions) {
    co_return co_await sendEchoedWrite(m_base,
                                       macroProtocol::setMacroData(macroId, offset, actions),
                                       macroProtocol::macroRecData, "macro actions");
}

QCoro::Task<MacroContent> MacroController::readMacro(int macroId) {
    MacroContent content;
    content.header = co_await getMacroMode(macroId);
    content.actions = co_await readMacroActions(content.header);
    co_return content;
}

// `room` can only lower the limit, because `std::min` caps it at the protocol maximum. Whole pages
// are appended, so the result may be longer than `actNum`: 16 actions need two pages of fifteen,
// and the padding of the second comes along.
QCoro::Task<std::vector<MacroAction>> MacroController::readMacroActions(MacroModeRecord header,
                                                                        int room) {
    macroProtocol::checkMacroLength(header, std::min(room, macroProtocol::kMaxMacroActions));
    std::vector<MacroAction> actions;
    for (int page = 0; page < macroProtocol::macroPageCount(header.actNum); ++page) {
        const MacroPage read = co_await getMacroData(header.macroId, page);
        actions.insert(actions.end(), read.macros.begin(), read.macros.end());
    }
    co_return actions;
}

QCoro::Task<MacroWriteResult> MacroController::writeMacro(MacroModeRecord header,
                                                          std::vector<MacroAction> actions) {
    // Packing every page before queueing anything means a refused action writes nothing.
    const std::vector<Frame> pageFrames = macroProtocol::setMacroPages(header.macroId, actions);
    // The task starts here without being awaited, which puts the header ahead of the pages. A
    // `co_await` between this line and the end of the loop would let other exchanges slip in
    // between. `actNum` goes out as the caller set it, so it has to match `actions`.
    auto headerWrite = setMacroMode(header);
    std::vector<QCoro::Task<MacroPage>> pageWrites;
    for (const Frame& frame : pageFrames)
        pageWrites.push_back(
            sendEchoedWrite(m_base, frame, macroProtocol::macroRecData, "macro actions"));

    MacroWriteResult result;
    // The header's failure is kept instead of thrown at once, so the page writes are still
    // awaited. If both fail, the header's exception wins and the page failure is dropped.
    std::exception_ptr failure;
    try {
        result.header = co_await headerWrite;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        result.pages = co_await awaitInOrder(std::move(pageWrites));
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

} // namespace vantrel

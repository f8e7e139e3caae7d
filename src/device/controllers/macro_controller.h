#pragma once

#include "protocol/macro_protocol.h"
#include "protocol/macro_records.h"

#include <QCoro/QCoroTask>
#include <vector>

namespace vantrel {

class DeviceBase;

// A whole macro: its header and every action of the pages it occupies (trailing all-zero words
// of the last page included, as the keyboard stores them).
struct MacroContent {
    MacroModeRecord header;
    std::vector<MacroAction> actions;

    bool operator==(const MacroContent&) const = default;
};

// The answers to a whole-macro write: the header as stored and each page as stored, in order.
struct MacroWriteResult {
    MacroModeRecord header;
    std::vector<MacroPage> pages;
};

// Macro slot headers and pages of actions (Macro class).
class MacroController {
public:
    explicit MacroController(DeviceBase& base) : m_base(base) {}

    QCoro::Task<MacroModeRecord> getMacroMode(int macroId);
    QCoro::Task<MacroModeRecord> setMacroMode(MacroModeRecord header);
    QCoro::Task<MacroPage> getMacroData(int macroId, int offset);
    // At most 15 actions into page `offset`.
    QCoro::Task<MacroPage> setMacroData(int macroId, int offset, std::vector<MacroAction> actions);

    // Reads the header, then the pages its action count needs (none for 0 actions).
    QCoro::Task<MacroContent> readMacro(int macroId);
    // The pages of a macro whose header was read, one after another, so the first failed read
    // ends it. A header claiming more than `room` actions (at most what 256 pages hold) is
    // refused (BadAnswer) before any page is read.
    QCoro::Task<std::vector<MacroAction>>
    readMacroActions(MacroModeRecord header, int room = macroProtocol::kMaxMacroActions);
    // Writes the header, then the actions 15 to a page, page 0 first; an empty list writes the
    // header only. Every exchange is queued at once so nothing else runs between them. Fails with
    // the first failure, once every exchange has ended.
    QCoro::Task<MacroWriteResult> writeMacro(MacroModeRecord header,
                                             std::vector<MacroAction> actions);

private:
    DeviceBase& m_base;
};

} // namespace vantrel

#pragma once

// The `macro` store: every macro slot of the keyboard with its actions.

#include "device/device_sdk.h"
#include "device/flow_owner.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <vector>

namespace vantrel {

struct MacroSlot {
    MacroModeRecord header;
    std::vector<MacroAction> actions;
    bool operator==(const MacroSlot&) const = default;
};

class MacroStore : public QObject {
    Q_OBJECT
public:
    MacroStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const std::vector<MacroSlot>& macroData() const { return m_macroData; }
    // The actions every slot holds together (the sum of the headers' `actNum`).
    int currentMacroNum() const { return m_currentMacroNum; }
    // The slot of `macroId`, or null when it was not read.
    const MacroSlot* slot(int macroId) const;
    // Reads every slot (`macroCount`, 16 when 0) and replaces the macros as a whole. The slots'
    // action counts together may not exceed `macroNumber`, the keyboard's action budget (960
    // when 0): a header claiming more is refused before its pages are read.
    QCoro::Task<void> getMacroAllData(int macroCount, int macroNumber);
    // getMacroAllData for the device load: an answer the macros cannot accept (ErrorKind::
    // BadAnswer) leaves them unread, saying why (readFailure), instead of failing the load; a
    // keyboard that does not answer still fails it.
    QCoro::Task<void> readOrMarkUnread(int macroCount, int macroNumber);
    // Why the macros could not be read; empty once they are.
    const QString& readFailure() const { return m_readFailure; }
    // Writes a whole macro: the header with the list's length, then the list 15 actions to a
    // page. A list that would take the macros together over `macroNumber` (the slot's previous
    // length deducted) is refused (BadInput, macroBudgetRefusal) before anything is sent. On
    // success the slot holds what the keyboard echoed, which is returned.
    QCoro::Task<MacroWriteResult> writeMacro(MacroModeRecord header,
                                             std::vector<MacroAction> actions, int macroNumber);
    void reset();
    // Whether a write runs (a closing window asks first).
    bool isWriting() const { return m_writes.any(); }
signals:
    void changed();

private:
    void commit(std::vector<MacroSlot> data);

    DeviceSdk& m_sdk;
    std::vector<MacroSlot> m_macroData;
    ActivityCount m_writes;
    int m_currentMacroNum = 0;
    QString m_readFailure;
};

} // namespace vantrel

#pragma once

// The `macro` store: every macro slot of the keyboard with its actions.

#include "device/device_sdk.h"

#include <QObject>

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
    int currentMacroNum() const { return m_currentMacroNum; }
    // Reads every slot (`macroCount`, 16 when 0) and replaces the macros as a whole. The slots'
    // action counts together may not exceed `macroNumber`, the keyboard's action budget (960
    // when 0): a header claiming more is refused before its pages are read.
    QCoro::Task<void> getMacroAllData(int macroCount, int macroNumber);
    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    std::vector<MacroSlot> m_macroData;
    int m_currentMacroNum = 0;
};

} // namespace vantrel

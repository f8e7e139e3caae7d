#pragma once

// The read side of the feature stores the device data load fills: travel, advanced keys,
// macros, lighting, screen, voice, gamepad and wireless. Each replaces its state only when a
// read succeeded, so a failure keeps what was there.

#include "device/device_sdk.h"
#include "features/device/key_map.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace vantrel {

class PerformanceStore : public QObject {
    Q_OBJECT
public:
    PerformanceStore(DeviceSdk& sdk, QObject* parent = nullptr);
    // The travel record of every key whose code is not 0, in order.
    QCoro::Task<std::vector<TravelRecord>> getPerformance(std::vector<KeyRecord> keys);
    // The switch list offered for this keyboard; filled by the vendor service later.
    const QStringList& axisList() const { return m_axisList; }
    void clearAxisList();
    void reset() { clearAxisList(); }
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    QStringList m_axisList;
};

class HighLevelKeyStore : public QObject {
    Q_OBJECT
public:
    HighLevelKeyStore(DeviceSdk& sdk, QObject* parent = nullptr);
    // Reads the advanced key of every position whose code is not 0 into a copy of `layout`.
    QCoro::Task<KeyboardLayout> getHighLevelKeys(KeyboardLayout layout);
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
};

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
    // Reads every slot (`macroCount`, 16 when 0) and replaces the macros as a whole.
    QCoro::Task<void> getMacroAllData(int macroCount);
    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    std::vector<MacroSlot> m_macroData;
    int m_currentMacroNum = 0;
};

struct LightingState {
    enums::LightingArea area = enums::LightingArea::Keyboard;
    int areaIndex = 0;
    LampKind lamp = LampKind::SingleLighting;
    LightingBase base;
    QStringList staticColors; // "#rrggbb"
    ColorCorrection colorCorrection;
};

class LightingStore : public QObject {
    Q_OBJECT
public:
    LightingStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const LightingState& state() const { return m_state; }
    void setArea(enums::LightingArea area, int index);
    // A failed base read keeps the working copy and does not raise.
    QCoro::Task<void> getLightingBase(LampKind lamp = LampKind::SingleLighting);
    QCoro::Task<void> getLightingPalette();
    QCoro::Task<void> getLightingColorCorrection();
    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    LightingState m_state;
};

class DisplayerStore : public QObject {
    Q_OBJECT
public:
    DisplayerStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const DisplayerInfo& displayerInfo() const { return m_info; }
    QCoro::Task<void> getDisplayerInfo();
    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    DisplayerInfo m_info;
};

class VoiceStore : public QObject {
    Q_OBJECT
public:
    VoiceStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const VoiceParams& voiceParams() const { return m_params; }
    QCoro::Task<void> getVoiceParams();
    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    VoiceParams m_params;
};

class HandleStore : public QObject {
    Q_OBJECT
public:
    HandleStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const HandleState& state() const { return m_state; }
    int handleMode() const { return m_state.handleMode(); }
    QCoro::Task<void> getKeyboardMode();
    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    HandleState m_state;
};

class ThreeModeStore : public QObject {
    Q_OBJECT
public:
    ThreeModeStore(DeviceSdk& sdk, QObject* parent = nullptr);
    const std::optional<ThreeModeInfo>& threeModeInfo() const { return m_info; }
    const ThreeModeSleepTime& sleepTime() const { return m_sleep; }
    QCoro::Task<void> getThreeModeBasicInfo();
    QCoro::Task<void> getThreeModeSleepTime();
    void reset();
signals:
    void changed();

private:
    DeviceSdk& m_sdk;
    std::optional<ThreeModeInfo> m_info;
    ThreeModeSleepTime m_sleep;
};

} // namespace vantrel

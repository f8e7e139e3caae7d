#pragma once

#include "device/controllers/device_controller.h"
#include "device/controllers/global_setting_controller.h"
#include "device/controllers/higher_key_controller.h"
#include "device/controllers/key_controller.h"
#include "device/controllers/macro_controller.h"
#include "device/controllers/performance_controller.h"
// Screen, voice and haptics.
#include "device/controllers/displayer_controller.h"
#include "device/controllers/touch_controller.h"
#include "device/controllers/voice_controller.h"
// Firmware upgrade, wireless and gamepad.
#include "device/controllers/handle_controller.h"
#include "device/controllers/system_controller.h"
#include "device/controllers/three_mode_controller.h"
// Lighting.
#include "device/controllers/lighting_controller.h"
#include "device/device_base.h"

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

// The one way from a feature to the keyboard: it owns the link (`deviceBase`: devices, connect,
// reconnection, events) and one controller per command class, and offers nothing else. Callers
// name the controller of the command class they use (`sdk.keyController().getKeyCode(...)`), so
// a new command is added to its codec and controller only.
class DeviceSdk : public QObject {
    Q_OBJECT
public:
    // Filters are the supported-device table; usage 1 on the wired and receiver usage pages.
    DeviceSdk(HidBackend& backend, Clock& clock, QObject* parent = nullptr);
    DeviceSdk(HidBackend& backend, Clock& clock, std::vector<HidFilter> configs,
              QObject* parent = nullptr);
    ~DeviceSdk() override;

    // The link: devices, connect and close, reconnection and events.
    DeviceBase& deviceBase() { return *m_deviceBase; }
    HigherKeyController& higherKeyController() { return *m_higherKeyController; }
    DeviceController& deviceController() { return *m_deviceController; }
    KeyController& keyController() { return *m_keyController; }
    GlobalSettingController& globalSettingController() { return *m_globalSettingController; }
    PerformanceController& performanceController() { return *m_performanceController; }
    MacroController& macroController() { return *m_macroController; }
    // Screen, voice and haptics.
    DisplayerController& displayerController() { return *m_displayerController; }
    VoiceController& voiceController() { return *m_voiceController; }
    TouchController& touchController() { return *m_touchController; }
    // Lighting.
    LightingController& lightingController() { return *m_lightingController; }
    // Firmware upgrade, wireless and gamepad.
    SystemController& systemController() { return *m_systemController; }
    ThreeModeController& threeModeController() { return *m_threeModeController; }
    HandleController& handleController() { return *m_handleController; }

private:
    std::unique_ptr<DeviceBase> m_deviceBase;
    // In creation order.
    std::unique_ptr<HigherKeyController> m_higherKeyController;
    std::unique_ptr<DeviceController> m_deviceController;
    std::unique_ptr<KeyController> m_keyController;
    std::unique_ptr<GlobalSettingController> m_globalSettingController;
    std::unique_ptr<PerformanceController> m_performanceController;
    std::unique_ptr<MacroController> m_macroController;
    // Screen, voice and haptics.
    std::unique_ptr<DisplayerController> m_displayerController;
    std::unique_ptr<VoiceController> m_voiceController;
    std::unique_ptr<TouchController> m_touchController;
    // Lighting.
    std::unique_ptr<LightingController> m_lightingController;
    // Firmware upgrade, wireless and gamepad.
    std::unique_ptr<HandleController> m_handleController;
    std::unique_ptr<SystemController> m_systemController;
    std::unique_ptr<ThreeModeController> m_threeModeController;
};

std::vector<HidFilter> supportedDeviceFilters();

} // namespace vantrel

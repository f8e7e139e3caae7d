#pragma once

// Every store of the device page together, the device data load and the reactions to what the
// keyboard reports on its own (profile switches, mode switches, plugging).

#include "device/clock.h"
#include "device/device_sdk.h"
#include "device/flow_owner.h"
#include "features/advanced_keys/high_level_key_store.h"
#include "features/device/config_store.h"
#include "features/device/device_store.h"
#include "features/device/global_store.h"
#include "features/device/idle_step.h"
#include "features/device/load_progress.h"
#include "features/device/keyboard_store.h"
#include "features/device/online_update.h"
#include "features/lighting/lighting_store.h"
#include "features/macros/macro_store.h"
#include "features/performance/calibration_session.h"
#include "features/performance/performance_store.h"
#include "features/screen/displayer_store.h"
#include "features/settings/handle_store.h"
#include "features/settings/three_mode_store.h"
#include "features/voice/voice_store.h"
#include "protocol/error.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace vantrel {

struct LoadOptions {
    bool noConfig = false;
};

// One per program run, created after the DeviceSdk and destroyed before it. It owns every flow its
// stores run: cancelFlows() (also on destruction and when the keyboard leaves) ends them all at
// once with Error(ErrorKind::Cancelled), so none resumes into a store that is gone.
class DeviceSession : public QObject {
    Q_OBJECT
public:
    // Quiet time after the last profile/mode report before reacting.
    static constexpr qint64 kSwitchDebounceMs = 500;
    // The board id (0x380001, shown as 3670017 in decimal) of the one keyboard model that reports
    // its own mode switches ("customCommand"). Only its reports are shown, each as the fixed
    // mode-switch toast of that mode ("切换为：办公模式" …); other boards' reports are ignored.
    static constexpr std::uint32_t kModeReportingBoardId = 0x380001;

    DeviceSession(DeviceSdk& sdk, Clock& clock, QObject* parent = nullptr);
    ~DeviceSession() override;

    DeviceStore& device() { return m_device; }
    const DeviceStore& device() const { return m_device; }
    ConfigStore& config() { return m_config; }
    const ConfigStore& config() const { return m_config; }
    GlobalStore& global() { return m_global; }
    const GlobalStore& global() const { return m_global; }
    KeyboardStore& keyboard() { return m_keyboard; }
    const KeyboardStore& keyboard() const { return m_keyboard; }
    PerformanceStore& performance() { return m_performance; }
    const PerformanceStore& performance() const { return m_performance; }
    // The online firmware check and what it found.
    OnlineUpdate& onlineUpdate() { return m_onlineUpdate; }
    const OnlineUpdate& onlineUpdate() const { return m_onlineUpdate; }
    // Calibration of this keyboard; never left on when the session's flows end.
    CalibrationSession& calibration() { return m_calibration; }
    const CalibrationSession& calibration() const { return m_calibration; }
    HighLevelKeyStore& highLevelKey() { return m_highLevelKey; }
    const HighLevelKeyStore& highLevelKey() const { return m_highLevelKey; }
    MacroStore& macro() { return m_macro; }
    const MacroStore& macro() const { return m_macro; }
    LightingStore& lighting() { return m_lighting; }
    const LightingStore& lighting() const { return m_lighting; }
    DisplayerStore& displayer() { return m_displayer; }
    const DisplayerStore& displayer() const { return m_displayer; }
    VoiceStore& voice() { return m_voice; }
    const VoiceStore& voice() const { return m_voice; }
    HandleStore& handle() { return m_handle; }
    const HandleStore& handle() const { return m_handle; }
    ThreeModeStore& threeMode() { return m_threeMode; }
    const ThreeModeStore& threeMode() const { return m_threeMode; }

    // The vendor web service the idle steps use (switch library, firmware check); the program
    // owns it and it outlives the session. Without one both steps end quietly.
    void useWebService(webservice::WebServiceClient* client);
    // The idle-time step of the switch library: finds it unless it is known already. A failure
    // leaves it empty and shows nothing.
    QCoro::Task<void> fetchSwitchLibrary();

    // What the menu's show rules need, from the stores as they are now.
    MenuGates menuGates() const;
    std::vector<MenuEntry> visibleMenu() const { return ConfigStore::visibleMenu(menuGates()); }

    // Reads everything after a connect; yields the profile display names, none when a read
    // failed (`loadFailed` carries the failure text and kind; earlier stores keep what they read).
    QCoro::Task<std::optional<QStringList>> loadDeviceData(LoadOptions options = {});
    // The quick load (off unless chosen): the key map's four layers read row by row and every
    // travel once; the stores end up exactly as after the full load, in about a third of the
    // exchanges.
    void setQuickLoad(bool quick) { m_quickLoad = quick; }
    bool quickLoad() const { return m_quickLoad; }
    bool isLoading() const { return m_loading; }
    // The running load's exchanges, and how many to expect.
    LoadProgress& loadProgress() { return m_loadProgress; }
    // Whether a store writes, an import or an upload runs: closing the window now would leave
    // it half done.
    bool isWriting() const {
        return m_keyboard.isWriting() || m_global.isWriting() || m_performance.isWriting() ||
               m_highLevelKey.isWriting() || m_macro.isWriting() || m_lighting.isWriting() ||
               isUploading() || m_imports.any();
    }
    bool isUploading() const { return m_displayer.isWriting() || m_voice.isUpdating(); }
    bool isImporting() const { return m_imports.any(); }
    // A configuration import counts as writing for as long as the mark lives.
    ActivityCount::Mark markImport() { return m_imports.mark(); }
    // Asks every running import and upload to stop the way its Cancel does (stopRequested);
    // queued writes go on. The window calls it before it closes.
    void requestStop();
    QStringList configNames() const { return m_configNames; }
    // Translated texts the stores put together: the profile name prefix ("Profil") and the
    // profile switch toast prefix ("Switched to: ").
    void setConfigDefaultText(const QString& text) { m_configDefault = text; }
    void setConfigSwitchText(const QString& text) { m_configSwitchText = text; }

    // The device page opened: reacts to "switchConfig"/"customCommand" from now on, loads, and
    // in boot-loader mode leaves only "update" enabled. Yields the load's profile names.
    QCoro::Task<std::optional<QStringList>> openPage();
    // The device page opened / closed: starts and stops reacting to "switchConfig" and
    // "customCommand" (openPage attaches by itself).
    void attachPage();
    void detachPage();
    // Whether any key with a code reports itself uncalibrated.
    bool needsCalibration() const;
    // Re-reads what a profile switch on the keyboard changes.
    QCoro::Task<void> refreshAfterSwitch();
    // Switches the keyboard to profile `slot` ("Config2") and reads it; nothing to do when it is
    // the current one. Throws when the keyboard does not switch (the store keeps the profile in
    // force) or the read fails.
    QCoro::Task<void> switchProfile(QString slot);
    // Device switcher: close, open the other keyboard, load.
    QCoro::Task<bool> switchDevice(QString id);
    // Everything back to a fresh start (after the keyboard left).
    void resetAll();
    // The keyboard shown can no longer be reached: a fresh start and back to the connect page.
    void leaveKeyboard();
    // leaveKeyboard once the event loop is back: for a flow or dialog whose owner the leaving
    // takes down.
    void leaveKeyboardSoon();
    // Ends every running flow of the stores (loads, writes, restores) and the pending reactions:
    // each waiting caller resumes at once with Cancelled. The window calls it before it closes.
    void cancelFlows();

signals:
    void loadingStarted();
    // Step name ("identity", "keys", …) as each group of reads begins.
    void loadingProgress(const QString& step);
    void loadingFinished(bool ok);
    // The failure's text and kind (a cancelled load shows no toast).
    void loadFailed(const QString& failure, ErrorKind kind);
    // A toast the page should show: kind "success", "error", …; the text is ready to show (a
    // profile switch gives the configured prefix followed by the profile's name).
    void toastRequested(const QString& kind, const QString& text);
    // The selected keyboard was unplugged: back to the connect page with a fresh state.
    void returnToConnect();
    // Running imports and uploads stop as their Cancel stops them.
    void stopRequested();
    void refreshFinished();
    // A read the load does not depend on failed (gamepad mode, voice, screen, …); the load went
    // on with the store's previous state. The session logs it; nothing is shown.
    void readFailed(const QString& what, const QString& failure);
    // A request to the vendor web service failed (its text: the service's message or the HTTP
    // failure); only while a service address is set up.
    void serviceFailed(const QString& text);
    // "isCalibration": whether the keyboard needs calibration changed.
    void calibrationChanged(bool needed);

private:
    QCoro::Task<void> runLoad(LoadOptions options);
    QCoro::Task<void> loadKeysAndLighting();
    // What the load's size depends on: the keyboard's ids and firmware, quick or full, profiles.
    QString loadKind(LoadOptions options) const;
    QCoro::Task<void> loadLightingWorkingCopy();
    void onSwitchConfig(const SwitchConfigEvent& event);
    void onCustomCommand(const CustomCommandEvent& event);
    void handleSwitchConfig(QString slot);
    void handleCustomCommand(int mode);
    QCoro::Task<void> runRefresh();
    QCoro::Task<void> runDeferredReads(bool fetchAxis, bool readDefaults);
    QCoro::Task<void> checkFirmwareQuietly();
    QCoro::Task<void> optionalRead(QString what, QCoro::Task<void> read);
    QCoro::Task<void> readKeyLightingQuietly();
    void updateCalibration();
    void onDisconnected(bool isUpdate);
    void cancelTimers();
    // Ends every flow; `keyboardPresent`: an owed calibration close can still be sent now.
    void endFlows(bool keyboardPresent);
    void takeOverTravels(const KeyPositions& keys);

    DeviceSdk& m_sdk;
    Clock& m_clock;
    DeviceStore m_device;
    ConfigStore m_config;
    GlobalStore m_global;
    KeyboardStore m_keyboard;
    PerformanceStore m_performance;
    HighLevelKeyStore m_highLevelKey;
    MacroStore m_macro;
    LightingStore m_lighting;
    DisplayerStore m_displayer;
    VoiceStore m_voice;
    ActivityCount m_imports;
    HandleStore m_handle;
    ThreeModeStore m_threeMode;
    CalibrationSession m_calibration;
    OnlineUpdate m_onlineUpdate;
    // The per-key colours, read after every key map read once the link is idle.
    IdleStep m_keyLightingRead;
    IdleStep m_deferredReads;
    bool m_deferredFetchAxis = false;
    bool m_deferredReadDefaults = false;
    LoadProgress m_loadProgress;

    bool m_loading = false;
    bool m_quickLoad = false;
    bool m_refreshing = false;
    QStringList m_configNames;
    QString m_configDefault = QStringLiteral("Profil");
    QString m_configSwitchText = QStringLiteral("Switched to: ");
    std::optional<bool> m_needsCalibration;

    bool m_attached = false;
    bool m_firstSwitchSeen = false;
    std::optional<SubscriptionId> m_switchSub;
    std::optional<SubscriptionId> m_customSub;
    std::optional<TimerId> m_switchTimer;
    std::optional<TimerId> m_customTimer;
    QString m_pendingSlot;
    int m_pendingMode = 0;
};

} // namespace vantrel

/*
 * Ties the stores of one connected keyboard together and runs the flows that cross them: the load,
 * the refresh after a switch made on the keyboard, and the change of profile or device.
 * loadDeviceData wraps runLoad and refreshAfterSwitch wraps runRefresh, turning the outcome into
 * signals. Keyboard events are heard only between attachPage and detachPage, and pass through a
 * debounce timer before they start a refresh. endFlows stops timers, service waits and exchanges,
 * and the resulting cancel is kept apart from a failure so that it is not reported as one. Leaving
 * the keyboard ends the flows first and resets the stores afterwards.
 */
#include "features/device/device_session.h"

#include "device/sdk_events.h"
#include "protocol/error.h"
#include "protocol/version.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <array>
#include <exception>

namespace vantrel {

namespace {

// Must match the key in ConfigStore::appMenu. It is the one entry left enabled for a keyboard in
// its boot loader.
constexpr const char* kUpdateMenu = "update";
constexpr int kMainAreaIndex = 0;

// Toasts of the mode switches the one keyboard with mode reports makes, by mode.
const std::array<const char*, 5> kModeToasts = {
    "切换为：办公模式",           "切换为：CSGO玩家模式",
    "切换为：无畏契约AD玩家模式", "切换为：无畏契约松手玩家模式",
    "切换为：用户自定义模式",
};

QString failureText(const std::exception_ptr& error) {
    return QString::fromStdString(failureTextOf(error));
}

} // namespace

DeviceSession::DeviceSession(DeviceSdk& sdk, Clock& clock, QObject* parent)
    : QObject(parent), m_sdk(sdk), m_clock(clock), m_device(sdk), m_global(sdk), m_keyboard(sdk),
      m_performance(sdk), m_highLevelKey(sdk, m_keyboard), m_macro(sdk), m_lighting(sdk),
      m_displayer(sdk), m_voice(sdk), m_handle(sdk), m_threeMode(sdk),
      m_calibration(m_performance, sdk, clock), m_onlineUpdate(m_device),
      m_keyLightingRead(
          clock, [this] { return m_sdk.deviceBase().isIdle(); },
          [this] { readKeyLightingQuietly(); }),
      m_deferredReads(
          clock, [this] { return m_sdk.deviceBase().isIdle(); },
          [this] { runDeferredReads(m_deferredFetchAxis, m_deferredReadDefaults); }),
      m_loadProgress(sdk.deviceBase().hidService(), clock) {
    // A key map read only requests the key colours; the read itself is left to m_keyLightingRead,
    // which is given a test for an idle link.
    connect(&m_keyboard, &KeyboardStore::keyMapRead, this, [this] { m_keyLightingRead.request(); });
    connect(&m_device, &DeviceStore::disconnected, this, &DeviceSession::onDisconnected);
    connect(&m_performance, &PerformanceStore::travelsStored, this,
            &DeviceSession::takeOverTravels);
    connect(this, &DeviceSession::readFailed, this,
            [](const QString& what, const QString& failure) {
                qWarning().noquote() << "optional read" << what << "failed:" << failure;
            });
    // A refresh re-reads the key map; a switch library still missing is looked for again.
    connect(this, &DeviceSession::refreshFinished, this, [this] {
        // Needs a service to ask and a known device, and does nothing when a library is already
        // held.
        if (!m_performance.hasSwitches() && m_performance.hasWebService() && m_device.info())
            fetchSwitchLibrary();
    });
}

void DeviceSession::useWebService(webservice::WebServiceClient* client) {
    // The client may outlive the session or go first: the notice checks that the session is
    // still there, and the session never reaches back into the client.
    if (client)
        client->setFailureNotice([session = QPointer<DeviceSession>(this)](const QString& text) {
            if (session)
                emit session->serviceFailed(text);
        });
    // The ids are looked up through a callback, so a request made after a device change uses the
    // keyboard selected by then.
    m_performance.useWebService(client, [this] { return keyboardIdsOf(m_device); });
    m_onlineUpdate.useWebService(client);
}

// Started without being waited for, so no exception may leave it.
QCoro::Task<void> DeviceSession::fetchSwitchLibrary() {
    try {
        co_await m_performance.getAxisList();
    } catch (...) {
        // Offline, refused or not answered: keys show no switch name and ranges their defaults.
    }
}

QCoro::Task<void> DeviceSession::checkFirmwareQuietly() {
    try {
        co_await m_onlineUpdate.handleOnlineUpdate();
    } catch (...) {
        // Only a cancel gets here: the session's flows ended.
    }
}

// Flows are ended while the stores they use still exist. The event handlers capture this, so they
// have to be unsubscribed before the session is gone.
DeviceSession::~DeviceSession() {
    cancelFlows();
    detachPage();
}

// For a keyboard that is still connected: an owed calibration close is sent.
void DeviceSession::cancelFlows() {
    endFlows(true);
}

// The owed close has to come last, as cancelExchanges would end it along with the rest. With
// keyboardPresent false nothing is sent, and the next runLoad or switchDevice settles it through
// closeIfOwed.
void DeviceSession::endFlows(bool keyboardPresent) {
    cancelTimers();
    m_calibration.abandon();
    m_performance.cancelServiceWaits();
    m_onlineUpdate.cancelFlows();
    m_sdk.deviceBase().cancelExchanges();
    // Calibration is never left on: the close goes out after the other exchanges ended.
    if (keyboardPresent)
        m_calibration.sendOwedClose();
}

// Copies changed travels from the performance store into the key map, so that both hold the same
// records. Positions without a stored travel are skipped. Calibration is judged from the key map,
// so it is updated after the copy.
void DeviceSession::takeOverTravels(const KeyPositions& keys) {
    std::vector<std::pair<std::pair<int, int>, TravelRecord>> records;
    for (const auto& key : keys)
        if (const std::optional<TravelRecord> travel = m_performance.travel(key.first, key.second))
            records.emplace_back(key, *travel);
    m_keyboard.storeTravels(records);
    updateCalibration();
}

// Collects what the stores hold at this moment. The load does not wait for the screen information,
// so hasDisplay can still change after the load has finished.
MenuGates DeviceSession::menuGates() const {
    MenuGates gates;
    gates.protocolVersion = m_device.versionText();
    gates.xboxSupported = m_handle.state().xboxSupported;
    gates.normalSupported = m_handle.state().normalSupported;
    gates.hasDisplay = m_displayer.displayerInfo().hasDisplay;
    gates.trumpetCount = m_voice.voiceParams().trumpetCount;
    return gates;
}

// Awaits a read whose failure must not stop the load. QCoro tasks start when they are created, so
// the read is already under way; taking it by value keeps it alive in this coroutine.
QCoro::Task<void> DeviceSession::optionalRead(QString what, QCoro::Task<void> read) {
    std::exception_ptr error;
    try {
        co_await read;
    } catch (...) {
        error = std::current_exception();
    }
    // A cancel is passed on, so the surrounding load ends here instead of going on to its next
    // read.
    if (isCancelled(error))
        std::rethrow_exception(error);
    if (error)
        emit readFailed(what, failureText(error));
}

// Started from the idle callback with nobody awaiting it, so unlike optionalRead it also swallows
// a cancel.
QCoro::Task<void> DeviceSession::readKeyLightingQuietly() {
    std::exception_ptr error;
    try {
        co_await m_keyboard.getKeyCustomLighting();
    } catch (...) {
        error = std::current_exception();
    }
    // The keys keep the colours they had; the next key map read tries again.
    if (error && !isCancelled(error))
        emit readFailed(QStringLiteral("keyLighting"), failureText(error));
}

// Gives the profile names, or nothing when the load failed or was cancelled. loadFailed is emitted
// for a failure only, loadingFinished in every case.
QCoro::Task<std::optional<QStringList>> DeviceSession::loadDeviceData(LoadOptions options) {
    m_loading = true;
    emit loadingStarted();
    m_loadProgress.begin();
    std::exception_ptr error;
    try {
        co_await runLoad(options);
    } catch (...) {
        error = std::current_exception();
    }
    // Cleared before the closing signals, so their listeners already find the load ended.
    m_loading = false;
    m_loadProgress.finish(!error);
    if (error) {
        if (!isCancelled(error))
            emit loadFailed(failureText(error), errorKindOf(error));
        emit loadingFinished(false);
        co_return std::nullopt;
    }
    emit loadingFinished(true);
    // A copy: QCoro moves from any lvalue handed to co_return, members included.
    QStringList names = m_configNames;
    co_return names;
}

// The order matters: the version and device information read first decide which of the later reads
// are made. An exception from a plain co_await ends the load, while optionalRead lets only a
// cancel through.
QCoro::Task<void> DeviceSession::runLoad(LoadOptions options) {
    // A keyboard that left while calibrating is switched out of calibration first.
    co_await m_calibration.closeIfOwed();
    emit loadingProgress(QStringLiteral("identity"));
    co_await m_device.readProtocolVersion();
    co_await m_device.getDeviceInfo();
    // loadKind is built from the device ids and the version, so it can be asked only after the two
    // reads above.
    m_loadProgress.identify(loadKind(options));
    co_await m_global.getSystem();
    co_await m_global.getRtPrecision();
    // Keyboards without a gamepad or speakers need not answer these; the menu then hides them.
    co_await optionalRead(QStringLiteral("handle"), m_handle.getKeyboardMode());
    co_await optionalRead(QStringLiteral("voice"), m_voice.getVoiceParams());

    // In the boot loader the key, macro and lighting reads are left out, and the default layout
    // further down as well.
    if (!m_device.isBootLoader())
        co_await loadKeysAndLighting();

    emit loadingProgress(QStringLiteral("settings"));
    // The screen information is not waited for: its answer lands in the store when it comes.
    optionalRead(QStringLiteral("screen"), m_displayer.getDisplayerInfo());
    co_await m_global.getLightingSleepTime();
    // With noConfig the profile list and current profile in the store are kept, and the names
    // below are built from that list.
    if (!options.noConfig) {
        co_await m_global.getConfigList();
        co_await m_global.getCurrentConfig();
    }
    QStringList names;
    // Names count from 1: three profiles get the default prefix followed by 1, 2 and 3.
    for (int i = 0; i < m_global.state().configList.size(); ++i)
        names << m_configDefault + QString::number(i + 1);
    m_configNames = names;
    m_global.setConfigNames(names);
    m_keyboard.clearSelection();

    // A load with noConfig, as after an import, fetches the switch library again even when one is
    // held.
    const bool fetchAxis = !m_performance.hasSwitches() || options.noConfig;
    const bool readDefaults =
        !m_device.isBootLoader() && m_device.isCheckVersion(kGateDefaultLayout);
    if (m_device.isthreeDevice()) {
        emit loadingProgress(QStringLiteral("wireless"));
        co_await m_threeMode.getThreeModeBasicInfo();
        co_await m_threeMode.getThreeModeSleepTime();
    }
    // The idle-time reads start once the load's own reads are done and the link is quiet.
    m_deferredFetchAxis = fetchAxis;
    // The callback given to m_deferredReads takes no arguments, so both choices are left in
    // members, and they must be set before the request.
    m_deferredReadDefaults = readDefaults;
    m_deferredReads.request();
    updateCalibration();
}

QString DeviceSession::loadKind(LoadOptions options) const {
    const DeviceIds ids = m_device.currentDevice();
    return QStringLiteral("%1:%2 %3 %4%5")
        .arg(ids.vendorId, 4, 16, QLatin1Char('0'))
        .arg(ids.productId, 4, 16, QLatin1Char('0'))
        .arg(m_device.versionText(), m_quickLoad ? QStringLiteral("quick") : QStringLiteral("full"),
             options.noConfig ? QStringLiteral(" no-profiles") : QString());
}

QCoro::Task<void> DeviceSession::loadKeysAndLighting() {
    emit loadingProgress(QStringLiteral("keys"));
    m_keyboard.checkFnLayer(0);
    co_await m_keyboard.getKeyLayoutStyle();
    // Both ways of reading the layout are also handed the advanced key store.
    if (m_quickLoad)
        co_await m_keyboard.getKeyLayoutByRows(&m_highLevelKey);
    else
        co_await m_keyboard.getKeyLayout(0, &m_highLevelKey);

    emit loadingProgress(kPerformanceMenuKey);
    // A copy, held across the wait below: the records are requested for this list and merged back
    // with the same list.
    const std::vector<KeyRecord> keys = m_keyboard.allKeys();
    m_keyboard.mergePerformance(co_await m_performance.getPerformance(keys), keys);

    emit loadingProgress(QStringLiteral("macros"));
    if (m_device.isCheckVersion(kGateMacroSpaceQuery))
        co_await m_global.getMacroSpaceInfo();
    // Comes after the macro space query, which is made only for versions that pass the gate.
    // Otherwise the counts already in the store are used.
    co_await m_macro.readOrMarkUnread(m_global.state().macroCount, m_global.state().macroNumber);

    emit loadingProgress(QStringLiteral("lighting"));
    co_await m_global.getLightingArea();
    co_await m_global.getDoubleLighting();
    co_await m_global.getSpecialLighting();
    // A keyboard opened anew is edited from its main area.
    m_lighting.setArea(enums::LightingArea::Keyboard, kMainAreaIndex);
    // Needs the area set above and the answer of getDoubleLighting, which decides the lamp kind.
    co_await loadLightingWorkingCopy();
}

// Does not choose the area itself: the load sets the main area beforehand, while a refresh keeps
// the one being edited.
QCoro::Task<void> DeviceSession::loadLightingWorkingCopy() {
    const LampKind lamp =
        m_global.state().isDoubleLighting ? LampKind::DoubleLighting : LampKind::SingleLighting;
    co_await m_lighting.getLightingBase(lamp);
    co_await m_lighting.getLightingPalette();
    co_await m_lighting.getLightingColorCorrection();
}

QCoro::Task<void> DeviceSession::runDeferredReads(bool fetchAxis, bool readDefaults) {
    // The service's answers do not wait for the keyboard's, nor the other way round.
    if (fetchAxis)
        fetchSwitchLibrary();
    checkFirmwareQuietly();
    // The only one of the three that is awaited, since it talks to the keyboard; its failure is
    // reported through readFailed.
    if (readDefaults)
        co_await optionalRead(QStringLiteral("defaultKeyLayout"), m_keyboard.getDefaultKeyLayout());
}

QCoro::Task<std::optional<QStringList>> DeviceSession::openPage() {
    // Subscribing before the load lets handleSwitchConfig see, and skip, the report caused by the
    // load's own profile read.
    attachPage();
    const std::optional<QStringList> names = co_await loadDeviceData();
    // Tested whether or not the load succeeded, so a keyboard in its boot loader still lands on
    // the update entry.
    if (m_device.isBootLoader())
        m_config.setActiveMenuAndDisableOthers(QString::fromLatin1(kUpdateMenu));
    co_return names;
}

void DeviceSession::attachPage() {
    // A second call changes nothing, so the handlers are not subscribed twice.
    if (m_attached)
        return;
    m_attached = true;
    // Each new attachment skips one switch report again.
    m_firstSwitchSeen = false;
    DeviceEvents& events = m_sdk.deviceBase().events();
    m_switchSub = events.switchConfig.subscribe(
        [this](const SwitchConfigEvent& event) { onSwitchConfig(event); });
    m_customSub = events.customCommand.subscribe(
        [this](const CustomCommandEvent& event) { onCustomCommand(event); });
}

void DeviceSession::detachPage() {
    if (!m_attached)
        return;
    m_attached = false;
    if (m_switchSub)
        m_sdk.deviceBase().events().switchConfig.unsubscribe(*m_switchSub);
    if (m_customSub)
        m_sdk.deviceBase().events().customCommand.unsubscribe(*m_customSub);
    m_switchSub.reset();
    m_customSub.reset();
    // A debounce timer still running would call its handler after the page has been left.
    cancelTimers();
    m_config.restoreActiveMenu();
}

void DeviceSession::cancelTimers() {
    m_keyLightingRead.cancel();
    m_deferredReads.cancel();
    // Goes over the addresses of the members, so that reset empties the timers themselves and not
    // copies.
    for (std::optional<TimerId>* timer : {&m_switchTimer, &m_customTimer}) {
        if (*timer)
            m_clock.cancel(**timer);
        timer->reset();
    }
}

// Each report restarts the timer and replaces the slot. Two reports within kSwitchDebounceMs lead
// to one call, with the later slot.
void DeviceSession::onSwitchConfig(const SwitchConfigEvent& event) {
    m_pendingSlot = event.key;
    if (m_switchTimer)
        m_clock.cancel(*m_switchTimer);
    m_switchTimer = m_clock.schedule(kSwitchDebounceMs, [this] {
        // The timer has fired, so its id is dropped before the handler runs and is not cancelled
        // later.
        m_switchTimer.reset();
        handleSwitchConfig(m_pendingSlot);
    });
}

void DeviceSession::handleSwitchConfig(QString slot) {
    if (!m_firstSwitchSeen) {
        // The answer to the load's own profile read.
        m_firstSwitchSeen = true;
        return;
    }
    // The toast is for a change made on the keyboard. switchProfile stores its slot before sending
    // it, so a report of that slot finds nothing different.
    if (slot != m_global.state().currentConfig) {
        const int index = m_global.state().configList.indexOf(slot);
        // Falls back to the slot's own text when it is not in the list or has no name.
        const QString name =
            index >= 0 && index < m_configNames.size() ? m_configNames[index] : slot;
        emit toastRequested(QStringLiteral("success"), m_configSwitchText + name);
    }
    // Runs for an unchanged slot as well, and so does the refresh.
    m_global.updateCurrentConfig(slot);
    refreshAfterSwitch();
}

// Debounced like onSwitchConfig, but with a timer of its own, so that a mode report and a profile
// report do not cancel each other.
void DeviceSession::onCustomCommand(const CustomCommandEvent& event) {
    m_pendingMode = event.mode;
    if (m_customTimer)
        m_clock.cancel(*m_customTimer);
    m_customTimer = m_clock.schedule(kSwitchDebounceMs, [this] {
        m_customTimer.reset();
        handleCustomCommand(m_pendingMode);
    });
}

void DeviceSession::handleCustomCommand(int mode) {
    // Only the board with this id is listened to; without device information the report is
    // dropped.
    const auto& info = m_device.info();
    if (!info || info->boardId != kModeReportingBoardId)
        return;
    // Modes 0 to 4 index the toast table. Any other number gives neither a toast nor a refresh.
    if (mode < 0 || mode >= int(kModeToasts.size()))
        return;
    emit toastRequested(QStringLiteral("success"), QString::fromUtf8(kModeToasts[mode]));
    refreshAfterSwitch();
}

// Runs one refresh at a time; a call made while one is running returns at once.
QCoro::Task<void> DeviceSession::refreshAfterSwitch() {
    if (m_refreshing)
        co_return;
    m_refreshing = true;
    std::exception_ptr error;
    try {
        co_await runRefresh();
    } catch (...) {
        error = std::current_exception();
    }
    m_refreshing = false;
    if (error && !isCancelled(error))
        emit loadFailed(failureText(error), errorKindOf(error));
    // Emitted after success, failure and cancel alike, so listeners cannot take it as proof that
    // the data is new.
    emit refreshFinished();
}

// The shorter sibling of runLoad: system, keys, travels and lighting are read again, while
// identity, profiles and macros are not. The key map is read with getKeyLayout whatever
// m_quickLoad says.
QCoro::Task<void> DeviceSession::runRefresh() {
    co_await m_global.getSystem();
    m_keyboard.clearSelection();
    m_keyboard.checkFnLayer(0);
    co_await m_keyboard.getKeyLayoutStyle();
    co_await m_keyboard.getKeyLayout(0, &m_highLevelKey);
    const std::vector<KeyRecord> keys = m_keyboard.allKeys();
    m_keyboard.mergePerformance(co_await m_performance.getPerformance(keys), keys);
    // The working copy of the area being edited, which stays, then the lamp kind.
    co_await loadLightingWorkingCopy();
    co_await m_global.getLightingArea();
    co_await m_global.getDoubleLighting();
    updateCalibration();
}

// Does nothing for the slot already current. Throws when the keyboard refuses the change and when
// the new profile cannot be loaded.
QCoro::Task<void> DeviceSession::switchProfile(QString slot) {
    if (m_global.state().currentConfig == slot)
        co_return;
    const QString previous = m_global.state().currentConfig;
    // setConfig takes no slot, so the store has to hold the new one before the call.
    m_global.updateCurrentConfig(slot);
    std::exception_ptr refused;
    try {
        co_await m_global.setConfig();
    } catch (...) {
        refused = std::current_exception();
    }
    if (refused) {
        // After a refusal the store goes back to the profile that is still active. After a cancel
        // it is left as it is.
        if (!isCancelled(refused))
            m_global.updateCurrentConfig(previous);
        std::rethrow_exception(refused);
    }
    // loadDeviceData reports failures by signal and returns nothing, so the throw below is how the
    // caller learns of them.
    const std::optional<QStringList> loaded = co_await loadDeviceData({});
    if (!loaded)
        throw Error(("profile " + slot + " could not be read").toStdString());
}

// Leaves one keyboard and loads another within the same session. The result is true only if the
// device was opened and its data loaded.
QCoro::Task<bool> DeviceSession::switchDevice(QString id) {
    // What still runs for the keyboard being left ends here; its calibration is switched off
    // before the other keyboard is opened.
    endFlows(false);
    // The firmware offered for the keyboard being left is not for the next one.
    m_onlineUpdate.reset();
    // endFlows was told not to send the close, so it is sent and awaited here, while the old
    // keyboard is still the selected one.
    co_await m_calibration.closeIfOwed();
    m_device.setChangeDeviceOver(false);
    const bool opened = co_await m_device.selectDevice(id);
    // The library was fetched for the ids of the keyboard being left, so it must not serve the
    // next one.
    m_performance.clearAxisList();
    m_device.setChangeDevice(true);
    const std::optional<QStringList> names = co_await loadDeviceData();
    m_device.setChangeDevice(false);
    if (names)
        emit toastRequested(QStringLiteral("success"), QStringLiteral("切换设备成功"));
    if (m_device.isBootLoader())
        m_config.setActiveMenuAndDisableOthers(QString::fromLatin1(kUpdateMenu));
    m_device.setChangeDeviceOver(true);
    co_return opened&& names.has_value();
}

// One key with calibrate 0 is enough. Positions with keyValue 0 are ignored.
bool DeviceSession::needsCalibration() const {
    for (const auto& row : m_keyboard.keyboardLayout())
        for (const KeyRecord& key : row)
            if (key.keyValue != 0 && key.performance.calibrate == 0)
                return true;
    return false;
}

void DeviceSession::updateCalibration() {
    // Without a key map there is nothing to judge, and the last result stands.
    if (m_keyboard.keyboardLayout().empty())
        return;
    const bool needed = needsCalibration();
    // Only a change is announced. After resetAll no result is held, so the first one counts as a
    // change, whether true or false.
    if (m_needsCalibration == needed)
        return;
    m_needsCalibration = needed;
    const QString active = m_config.activeMenu();
    if (active == QLatin1String("customKey") || active == QLatin1String("macro"))
        return;
    emit calibrationChanged(needed);
    if (needed)
        m_config.setCalibrationDialog(true);
}

// A disconnect that belongs to an update keeps the session's state; any other leaves the keyboard.
void DeviceSession::onDisconnected(bool isUpdate) {
    if (!isUpdate)
        leaveKeyboard();
}

void DeviceSession::requestStop() {
    m_voice.cancelUpload();
    emit stopRequested();
}

// Queued to the event loop, so the caller can finish before the stores are reset. With this as the
// context, the call is dropped if the session is destroyed first.
void DeviceSession::leaveKeyboardSoon() {
    QTimer::singleShot(0, this, &DeviceSession::leaveKeyboard);
}

// The signal comes after the reset, so its listeners find the stores already emptied.
void DeviceSession::leaveKeyboard() {
    resetAll();
    emit returnToConnect();
}

// The page is detached and the flows ended before the stores are emptied; a flow still running
// could otherwise put answers of the old keyboard into them.
void DeviceSession::resetAll() {
    detachPage();
    // The keyboard left: a calibration close is owed until it is loaded again.
    endFlows(false);
    m_device.reset();
    m_config.reset();
    m_global.reset();
    m_keyboard.reset();
    m_performance.reset();
    m_onlineUpdate.reset();
    m_macro.reset();
    m_lighting.reset();
    m_displayer.reset();
    m_voice.reset();
    m_handle.reset();
    m_threeMode.reset();
    m_configNames.clear();
    // Forgets the last result, so that the next keyboard's calibration state is announced anew.
    m_needsCalibration.reset();
}

} // namespace vantrel

/*
 * Takes a firmware image from the online check or a local file, checks it and flashes it,
 * reporting the stages by signals. `m_selected` and `m_image` hold the choice; `start()` checks
 * them, the connection and the keyboard's identity, runs the backup hook, and only then marks the
 * page as updating and sends the image. A completed flash goes on to `finishUpdate()`, one that
 * needs the keyboard connected again waits for `confirmAuthorisation()`, and a failed one can be
 * started again. Device and service work is awaited through `m_flows`, whose cancellation ends a
 * flow quietly.
 */
#include "features/firmware/firmware_update.h"

#include "device/delay.h"
#include "protocol/error.h"

#include <QFile>
#include <QFileInfo>

namespace vantrel::firmware {

namespace {

const QString kUpdateMenu = QStringLiteral("update");
const QString kDevicePath = QStringLiteral("/device");
const QString kAuthorisedFailedKey = QStringLiteral("messages.updateAuthorized");

// The lasting message shown from a status on; empty for a status that has none.
QString loadingKeyOf(const std::string& status) {
    namespace s = upgradeStatus;
    if (status == s::kBeforeToBoot)
        return QStringLiteral("messages.updateLoadingReadInfo");
    if (status == s::kIsWriting)
        return QStringLiteral("messages.updateLoadingWriting");
    if (status == s::kBeforeToApp)
        return QStringLiteral("messages.updateLoadingBeforeToApp");
    return {};
}

QString refusalKey(Refusal refusal) {
    switch (refusal) {
    case Refusal::NotBin:
        return QStringLiteral("messages.updateSelectBin");
    case Refusal::Empty:
        return QStringLiteral("messages.updateImageEmpty");
    case Refusal::TooLarge:
        return QStringLiteral("messages.updateImageTooLarge");
    case Refusal::OnReceiver:
        return QStringLiteral("messages.updateOnReceiver");
    }
    return {};
}

} // namespace

FirmwareUpdate::FirmwareUpdate(DeviceSession& session, Clock& clock, QObject* parent)
    : QObject(parent), m_session(session), m_clock(clock) {
    // A check result that arrives while busy is not taken, so the image and its description stay
    // put under a running flash.
    connect(&session.onlineUpdate(), &OnlineUpdate::changed, this, [this] {
        if (!busy())
            takeCheckResult();
    });
    connect(&session.device(), &DeviceStore::changed, this, [this] {
        if (m_session.device().changeDeviceOver() == true)
            onDeviceChangeFinished();
    });
}

FirmwareUpdate::~FirmwareUpdate() {
    m_flows.cancel();
}

void FirmwareUpdate::setLocalOnlyModel(const QString& productName) {
    m_localOnlyModel = productName;
    if (isLocalOnlyModel() && m_way == UpdateWay::Online && !m_updating)
        setWay(UpdateWay::Local);
    emit changed();
}

bool FirmwareUpdate::isLocalOnlyModel() const {
    const auto& device = m_session.device().device();
    return !m_localOnlyModel.isEmpty() && device && device->productName == m_localOnlyModel;
}

bool FirmwareUpdate::isBootLoader() const {
    return m_session.device().isBootLoader();
}

bool FirmwareUpdate::onReceiver() const {
    const auto& device = m_session.device().device();
    const auto& wireless = m_session.threeMode().threeModeInfo();
    return isOnReceiver(device ? device->usagePage : -1,
                        wireless ? std::optional<int>(wireless->mode) : std::nullopt);
}

bool FirmwareUpdate::onlineOffered() const {
    return !m_session.onlineUpdate().httpReturnNoFirmware() && !isLocalOnlyModel();
}

bool FirmwareUpdate::historyEnabled() const {
    return !busy() && m_way == UpdateWay::Online && !isLocalOnlyModel() &&
           !m_session.onlineUpdate().firmwares().empty();
}

bool FirmwareUpdate::canStart() const {
    // A failed flash leaves `m_updating` set, so `m_failed` is what opens the way to a second try.
    return m_selected.has_value() && (!m_updating || m_failed) && !onReceiver();
}

const std::vector<webservice::FirmwareRelease>& FirmwareUpdate::releases() const {
    return m_session.onlineUpdate().firmwares();
}

// Brings the page in line with the online check. When nothing online is offered, the online way
// falls back to Local and loses its selection, while a file already chosen locally is kept. On the
// online way the offer becomes the selection only if it belongs to the open keyboard.
void FirmwareUpdate::takeCheckResult() {
    const OnlineUpdate& online = m_session.onlineUpdate();
    if (!onlineOffered()) {
        if (m_way == UpdateWay::Online) {
            m_way = UpdateWay::Local;
            m_selected.reset();
            m_image.clear();
        }
        emit changed();
        return;
    }
    if (m_way != UpdateWay::Online) {
        emit changed();
        return;
    }
    if (online.resBin() && online.belongsTo(m_session.device())) {
        // The size is that of the bytes in hand: 0 until the image has been downloaded, and
        // start() refuses such a selection by its empty image.
        m_selected = SelectedFirmware{online.resBin()->name, std::uint64_t(online.binData().size()),
                                      online.resBin()->firmware.version, true};
    } else {
        m_selected.reset();
    }
    m_image = online.binData();
    emit changed();
}

void FirmwareUpdate::open() {
    if (busy())
        return;
    if (!onlineOffered()) {
        m_way = UpdateWay::Local;
        resetPageState();
    }
    takeCheckResult();
}

// The keyboard may be another one now, so the way and the selection start afresh; even a file
// picked from disk is dropped.
void FirmwareUpdate::onDeviceChangeFinished() {
    if (busy())
        return;
    m_way = onlineOffered() ? UpdateWay::Online : UpdateWay::Local;
    m_selected.reset();
    m_image.clear();
    takeCheckResult();
}

bool FirmwareUpdate::setWay(UpdateWay way) {
    if (busy())
        return false;
    if (way == UpdateWay::Online && !onlineOffered()) {
        say(UpdateNotice::Kind::Error, QStringLiteral("messages.updateNoOnline"));
        return false;
    }
    m_way = way;
    m_selected.reset();
    m_image.clear();
    if (way == UpdateWay::Online)
        takeCheckResult();
    emit changed();
    return true;
}

bool FirmwareUpdate::chooseLocalFile(const QString& path) {
    if (busy() || m_way != UpdateWay::Local)
        return false;
    const QFileInfo info(path);
    if (!isFirmwareFileName(info.fileName())) {
        sayRefusal(Refusal::NotBin);
        return false;
    }
    // Judged from the file's metadata first, so an oversized file is not even opened. A path that
    // does not exist has size 0 and is refused as Empty; the clamp keeps a negative size from
    // turning into a huge unsigned one.
    if (const auto refusal = checkImageSize(std::uint64_t(std::max<qint64>(info.size(), 0)))) {
        sayRefusal(*refusal);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(UpdateNotice::Kind::Error, {}, file.errorString());
        return false;
    }
    // Bounded by the size check above, even if the file grew meanwhile.
    QByteArray bytes = file.read(qint64(kMaxFirmwareBytes) + 1);
    // The read asks for one byte past the limit: a file that has grown too large yields 1048577
    // bytes and is refused here instead of passing as a truncated image.
    if (const auto refusal = checkImageSize(std::uint64_t(bytes.size()))) {
        sayRefusal(*refusal);
        return false;
    }
    m_selected = SelectedFirmware{info.fileName(), std::uint64_t(bytes.size()), {}, false};
    m_image = std::move(bytes);
    emit changed();
    return true;
}

void FirmwareUpdate::clearLocalFile() {
    if (busy() || m_way != UpdateWay::Local)
        return;
    m_selected.reset();
    m_image.clear();
    emit changed();
}

QCoro::Task<void> FirmwareUpdate::downloadOnline() {
    if (busy() || m_way != UpdateWay::Online || m_selected)
        co_return;
    if (!onlineOffered()) {
        say(UpdateNotice::Kind::Error, QStringLiteral("messages.updateNoOnline"));
        co_return;
    }
    const auto checked = co_await m_flows.attempt(m_session.onlineUpdate().handleOnlineUpdate());
    if (checked.cancelled())
        co_return;
    takeCheckResult();
}

QCoro::Task<void> FirmwareUpdate::chooseRelease(webservice::FirmwareRelease release) {
    if (!historyEnabled())
        co_return;
    const auto taken = co_await m_flows.attempt(m_session.onlineUpdate().takeRelease(release));
    if (taken.cancelled())
        co_return;
    if (!taken.ok() || !*taken.value) {
        say(UpdateNotice::Kind::Error, QStringLiteral("messages.updateDownloadFailed"));
        co_return;
    }
    takeCheckResult();
}

void FirmwareUpdate::say(UpdateNotice::Kind kind, const QString& key, const QString& text) {
    emit notice(UpdateNotice{kind, key, text});
}

void FirmwareUpdate::sayRefusal(Refusal refusal) {
    say(UpdateNotice::Kind::Error, refusalKey(refusal));
}

void FirmwareUpdate::setLoading(bool on) {
    if (m_loading == on)
        return;
    m_loading = on;
    emit changed();
}

void FirmwareUpdate::onProgress(const UpgradeProgress& progress, const std::string& status) {
    // The tracker is told first, whatever the status, because its record decides later how the
    // flash stopped.
    m_tracker.onStatus(progress, status);
    const QString word = QString::fromStdString(status);
    // Only rises within one start: a report of 35 after 40 still shows 40.
    m_displayProgress = std::max(m_displayProgress, progress.percentage);
    if (status == upgradeStatus::kNoDevice || status == upgradeStatus::kAppNoDevice) {
        emit statusReported(word, m_displayProgress);
        emit authorisationNeeded(status == upgradeStatus::kNoDevice ? Authorisation::NoDevice
                                                                    : Authorisation::AppNoDevice);
        return;
    }
    // A status can repeat with new percentages, so its message goes out only when the word
    // changes; one without a message switches the loading state off.
    if (word != m_lastStatus) {
        m_lastStatus = word;
        const QString key = loadingKeyOf(status);
        if (key.isEmpty())
            m_loading = false;
        else
            emit loadingMessage(key);
    }
    emit changed();
    emit statusReported(word, m_displayProgress);
}

// Yields true at once for an open device, else tries to connect. Cancellation also ends as false,
// so start() looks at `m_flows.isCancelled()` before it reports a missing keyboard.
QCoro::Task<bool> FirmwareUpdate::reachKeyboard() {
    // A keyboard unplugged during an earlier attempt is closed now: find it again, wherever it
    // came back (its boot loader or its application).
    if (m_session.device().sdk().deviceBase().hidService().device() &&
        m_session.device().sdk().deviceBase().hidService().device()->isOpen())
        co_return true;
    const auto connected =
        co_await m_flows.attempt(m_session.device().connectDevice(false, kDevicePath));
    co_return connected.ok() && *connected.value;
}

// `m_updating` stays set alongside `m_failed`, the pair that start() accepts as a retry.
void FirmwareUpdate::failBeforeSending(const QString& key) {
    // Nothing was sent: the keyboard is where it was.
    m_failed = true;
    m_lastStop = m_tracker.stop();
    setLoading(false);
    emit loadingMessage({});
    say(UpdateNotice::Kind::Error, key);
    emit changed();
}

// None means the identity is not known: no open device, a failed read or a cancelled one.
// isShownKeyboard() lets that pass, so it is not the same as a mismatch.
QCoro::Task<std::optional<DeviceIdentity>> FirmwareUpdate::identityNow() {
    const auto& open = m_session.device().sdk().deviceBase().hidService().device();
    if (!open || !open->isOpen())
        co_return std::nullopt;
    auto reading = m_session.device().sdk().deviceController().getDevicesInfo();
    const auto read = co_await m_flows.attempt(std::move(reading));
    if (!read.ok())
        co_return std::nullopt;
    const DeviceIdentity identity = *read.value;
    co_return identity;
}

// With "A1" shown, an application answering "B2" is refused. An unread identity, a shown keyboard
// without a serial and a keyboard in its boot loader all pass.
bool FirmwareUpdate::isShownKeyboard(const std::optional<DeviceIdentity>& now) const {
    const auto& shown = m_session.device().info();
    return !now || !shown || shown->sn.empty() || now->isBootLoader() || now->sn == shown->sn;
}

QCoro::Task<bool> FirmwareUpdate::answersAsShown() {
    const std::optional<DeviceIdentity> now = co_await identityNow();
    co_return isShownKeyboard(now);
}

QCoro::Task<void> FirmwareUpdate::startWithoutBackup() {
    m_skipBackupOnce = true;
    co_await start();
}

QCoro::Task<void> FirmwareUpdate::start() {
    // Taken and cleared before any early return, so that the leave to skip the backup lasts for
    // this one call.
    const bool skipBackup = std::exchange(m_skipBackupOnce, false);
    if (m_updating && !m_failed)
        co_return;
    if (!m_selected) {
        say(UpdateNotice::Kind::Warning, QStringLiteral("messages.updateSelectFileFirst"));
        co_return;
    }
    if (onReceiver()) {
        sayRefusal(Refusal::OnReceiver);
        co_return;
    }
    if (m_image.isEmpty()) {
        say(UpdateNotice::Kind::Error, QStringLiteral("messages.updateSelectFileFirst"));
        co_return;
    }
    if (const auto refusal = checkImageSize(std::uint64_t(m_image.size()))) {
        sayRefusal(*refusal);
        co_return;
    }
    // A local file is tied to no keyboard, so only an online image is held to the one it was
    // fetched for.
    if (m_selected->online && !m_session.onlineUpdate().belongsTo(m_session.device())) {
        // Fetched for a keyboard that is no longer the one open.
        m_selected.reset();
        m_image.clear();
        emit changed();
        say(UpdateNotice::Kind::Error, QStringLiteral("messages.updateOtherKeyboard"));
        co_return;
    }
    // Whether the backup can run is asked of the keyboard as it is now: after a flash that
    // stopped part-way it answers from its boot loader, whatever it said at connect.
    const bool reachable = co_await reachKeyboard();
    if (m_flows.isCancelled())
        co_return;
    if (!reachable) {
        say(UpdateNotice::Kind::Error, QStringLiteral("messages.updateKeyboardMissing"));
        co_return;
    }
    const std::optional<DeviceIdentity> now = co_await identityNow();
    if (m_flows.isCancelled())
        co_return;
    if (!isShownKeyboard(now)) {
        say(UpdateNotice::Kind::Error, QStringLiteral("messages.updateOtherKeyboard"));
        co_return;
    }
    // Without an answer, the state the device store holds counts, and a failed earlier flash is
    // taken to have left the keyboard in its boot loader, where the backup is skipped.
    const bool inBootLoader = now ? now->isBootLoader() : (isBootLoader() || m_failed);
    if (m_beforeFlash && !inBootLoader && !skipBackup) {
        std::exception_ptr failure;
        try {
            co_await m_beforeFlash();
        } catch (...) {
            failure = std::current_exception();
        }
        // Cancellation is sorted out before failure: a cancelled backup ends quietly, while
        // another error stops the start before the image is sent. startWithoutBackup() is the way
        // past it.
        if (m_flows.isCancelled() || isCancelled(failure))
            co_return;
        if (failure) {
            emit backupFailed(QString::fromStdString(failureTextOf(failure)));
            co_return;
        }
    }
    DeviceStore& device = m_session.device();
    // From here the page counts as updating, so the checks below end in failBeforeSending() where
    // the same checks above only gave a notice.
    device.setUpdateStatus(true);
    m_session.config().setActiveMenuAndDisableOthers(kUpdateMenu);
    m_updating = true;
    m_loading = true;
    m_failed = false;
    m_displayProgress = 0;
    m_lastStatus.clear();
    m_lastStop.reset();
    m_tracker = FlashTracker{};
    emit changed();

    // Reached and identified a second time, because the keyboard can be unplugged or exchanged
    // while the backup is awaited.
    const bool reached = co_await reachKeyboard();
    if (m_flows.isCancelled())
        co_return;
    if (!reached) {
        failBeforeSending(QStringLiteral("messages.updateKeyboardMissing"));
        co_return;
    }
    const bool reachedShown = co_await answersAsShown();
    if (m_flows.isCancelled())
        co_return;
    if (!reachedShown) {
        failBeforeSending(QStringLiteral("messages.updateOtherKeyboard"));
        co_return;
    }

    // A copy held in this coroutine's frame, so the bytes being flashed do not depend on `m_image`
    // during the await.
    const Bytes bytes(m_image.begin(), m_image.end());
    auto progress = [this](const UpgradeProgress& progress, const std::string& status) {
        onProgress(progress, status);
    };
    auto flashing = m_session.device().sdk().systemController().upgrade(bytes, std::move(progress));
    const auto flashed = co_await m_flows.attempt(std::move(flashing));
    if (flashed.cancelled())
        co_return;
    if (!flashed.ok()) {
        const std::string text = failureTextOf(flashed.error);
        m_failed = true;
        // The tracker learns whether the failure was `kValiFailed` and answers with how the flash
        // stopped. That picks the message: Rejected has its own, an error without text gets the
        // retry message, and another is shown in its own words.
        m_lastStop = m_tracker.stop(text == upgradeFailure::kValiFailed);
        m_loading = false;
        emit loadingMessage({});
        if (m_lastStop == FlashStop::Rejected)
            say(UpdateNotice::Kind::Error, stopMessageKey(FlashStop::Rejected));
        else if (text.empty())
            say(UpdateNotice::Kind::Error, QStringLiteral("messages.updateFailRetry"));
        else
            say(UpdateNotice::Kind::Error, {}, QString::fromStdString(text));
        emit changed();
        co_return;
    }
    // No error but no value either: the flash was not completed. The page is reset, yet the update
    // status and the menu stay as start() set them until confirmAuthorisation() goes on.
    if (!flashed.value->has_value()) {
        // The dialog asked for by the status is open; it takes it from here.
        m_lastStop = m_tracker.stop();
        resetPageState();
        co_return;
    }
    co_await finishUpdate();
}

// The image is written by now. A failed reload or listing is passed over so that the menus still
// come back; only cancellation ends the steps early.
QCoro::Task<void> FirmwareUpdate::finishUpdate() {
    DeviceStore& device = m_session.device();
    say(UpdateNotice::Kind::Success, QStringLiteral("messages.updateSuccess"));
    m_lastStop.reset();
    m_failed = false;
    const auto loaded = co_await m_flows.attempt(m_session.loadDeviceData({.noConfig = true}));
    if (loaded.cancelled())
        co_return;
    const auto listed = co_await m_flows.attempt(device.refreshDevices());
    if (listed.cancelled())
        co_return;
    device.setUpdateStatus(false);
    m_session.config().setAllEnabledMenu();
    setLoading(false);
    emit loadingMessage({});
    // `m_updating` stays set through this pause, so a start() called meanwhile does nothing.
    const auto settled = co_await m_flows.attempt(delay(m_clock, kSettleMs));
    if (settled.cancelled())
        co_return;
    resetPageState();
    device.setHasNewVersion(false);
    m_session.config().setCalibrationDialog(true);
}

// Connects the keyboard again for the dialog that onProgress() asked for. After NoDevice the image
// is still to be flashed, so start() runs again; after AppNoDevice only the closing steps remain.
QCoro::Task<void> FirmwareUpdate::confirmAuthorisation(Authorisation which) {
    const auto connected =
        co_await m_flows.attempt(m_session.device().connectDevice(false, kDevicePath));
    if (connected.cancelled())
        co_return;
    if (!connected.ok() || !*connected.value) {
        // The dialog stays: the user may plug the keyboard in and confirm again.
        say(UpdateNotice::Kind::Error, kAuthorisedFailedKey);
        co_return;
    }
    if (which == Authorisation::NoDevice) {
        emit authorisationDone();
        // Now in the boot loader: the flash starts there, with no switch to it.
        co_await start();
        co_return;
    }
    DeviceStore& device = m_session.device();
    say(UpdateNotice::Kind::Success, QStringLiteral("messages.updateSuccess"));
    m_lastStop.reset();
    const auto loaded = co_await m_flows.attempt(m_session.loadDeviceData({.noConfig = true}));
    if (loaded.cancelled())
        co_return;
    device.setUpdateStatus(false);
    m_session.config().setAllEnabledMenu();
    const auto settled = co_await m_flows.attempt(delay(m_clock, kSettleMs));
    if (settled.cancelled())
        co_return;
    resetPageState();
    emit authorisationDone();
}

// Leaves `m_selected` and `m_image` in place: confirmAuthorisation() relies on them when it calls
// start() after the page was reset.
void FirmwareUpdate::resetPageState() {
    m_updating = false;
    m_loading = false;
    m_failed = false;
    m_displayProgress = 0;
    m_lastStatus.clear();
    emit loadingMessage({});
    emit changed();
}

void FirmwareUpdate::cancelFlows() {
    // Cancelling ends what is being awaited; reopening lets later attempts run normally.
    m_flows.cancel();
    m_flows.reopen();
}

} // namespace vantrel::firmware

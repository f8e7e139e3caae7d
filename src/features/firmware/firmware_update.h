#pragma once

// The update page's flow: which image is chosen (online from the vendor service, or a local .bin
// file), the checks before a flash, the flash with its progress, and what follows it (the device
// data read again, or the dialog when the keyboard was not found after a mode switch, or the
// account of a flash that stopped early with what brings the keyboard back). Widgets only show
// this state and call these operations.

#include "device/clock.h"
#include "device/flow_owner.h"
#include "features/device/device_session.h"
#include "features/firmware/firmware_checks.h"
#include "features/firmware/flash_stop.h"
#include "features/webservice/web_service_records.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>

namespace vantrel::firmware {

enum class UpdateWay { Local = 0, Online = 1 };

// The image the page would write: a local file (name and size) or an offered firmware (its
// record's name and version).
struct SelectedFirmware {
    QString name;
    std::uint64_t size = 0;
    QString version; // online only: "v1.0.9.0"
    bool online = false;
    bool operator==(const SelectedFirmware&) const = default;
};

// Something the page should say: a catalogue key, or a text ready to show (a failure's own text).
struct UpdateNotice {
    enum class Kind { Success, Warning, Error };
    Kind kind = Kind::Error;
    QString key;
    QString text;
};

// The keyboard was not found after a mode switch: before writing ("noDevice"), or after the
// switch back to the application ("APPNoDevice").
enum class Authorisation { NoDevice, AppNoDevice };

class FirmwareUpdate : public QObject {
    Q_OBJECT
public:
    // Pause after a finished update before the page is reset.
    static constexpr qint64 kSettleMs = 1000;

    FirmwareUpdate(DeviceSession& session, Clock& clock, QObject* parent = nullptr);
    ~FirmwareUpdate() override;

    UpdateWay way() const { return m_way; }
    const std::optional<SelectedFirmware>& selected() const { return m_selected; }
    const QByteArray& image() const { return m_image; }
    // The flash was started (and, after a failure, stays so until a retry succeeds).
    bool updating() const { return m_updating; }
    // From the start until the first status without a loading message.
    bool loading() const { return m_loading; }
    // The percentage shown: never lower than before during one flash.
    int displayProgress() const { return m_displayProgress; }
    QString lastStatus() const { return m_lastStatus; }
    // How far the last flash that ended early came; none after a success or before any flash.
    std::optional<FlashStop> lastStop() const { return m_lastStop; }
    // The last flash failed: the start button offers to try again.
    bool failed() const { return m_failed; }
    // A flash runs now: the image cannot be changed. After a failure another image may be chosen.
    bool busy() const { return m_updating && !m_failed; }

    // The product name of the one model offered local updates only (empty: none).
    void setLocalOnlyModel(const QString& productName);
    // Runs before every flash of a keyboard in its application (the window backs the profile up
    // there); when it fails the flash does not start and `backupFailed` asks the user.
    void setBeforeFlash(std::function<QCoro::Task<QString>()> step) {
        m_beforeFlash = std::move(step);
    }
    bool isLocalOnlyModel() const;
    bool isBootLoader() const;
    // The keyboard is reached through its 2.4 GHz receiver: no update.
    bool onReceiver() const;
    // Whether the online way can be chosen (the last firmware check worked; not the local-only
    // model).
    bool onlineOffered() const;
    bool historyEnabled() const;
    bool canStart() const;
    // The firmwares the service offers (history), newest first as it lists them.
    const std::vector<webservice::FirmwareRelease>& releases() const;

    // The page opened: takes the last firmware check's image (or the local way when it failed).
    void open();
    // The device store finished a device change: the way follows the last check.
    void onDeviceChangeFinished();
    // Online is refused (notice, false) when the last check failed or for the local-only model;
    // local clears the selection.
    bool setWay(UpdateWay way);
    // A local file: refused (notice, false, previous choice kept) unless it ends in .bin, holds
    // bytes and fits the keyboard.
    bool chooseLocalFile(const QString& path);
    void clearLocalFile();
    // Online with nothing chosen: runs the firmware check and takes its image.
    QCoro::Task<void> downloadOnline();
    // History: downloads an offered firmware and takes it.
    QCoro::Task<void> chooseRelease(webservice::FirmwareRelease release);

    // Starts the flash (also again after a failure, reconnecting to the keyboard first).
    QCoro::Task<void> start();
    // The user chose to go on after the backup failed: the same start, without the backup.
    QCoro::Task<void> startWithoutBackup();
    // Confirm of the authorisation dialogs: connect again, then start again (noDevice) or finish
    // the update (APPNoDevice). `authorisationDone` tells when the dialog may close.
    QCoro::Task<void> confirmAuthorisation(Authorisation which);

    // Back to "not updating": no progress, no status, no loading.
    void resetPageState();
    // Ends what runs (the flash included); waiting callers resume with Cancelled.
    void cancelFlows();

signals:
    void changed();
    void notice(const vantrel::firmware::UpdateNotice& notice);
    // The lasting loading message of a status (catalogue key); empty: close it.
    void loadingMessage(const QString& key);
    void authorisationNeeded(vantrel::firmware::Authorisation which);
    void authorisationDone();
    // The backup before the flash failed (its text); nothing was sent. startWithoutBackup goes on.
    void backupFailed(const QString& failure);
    // Every progress status of the flash as it arrives.
    void statusReported(const QString& status, int percentage);

private:
    void takeCheckResult();
    void say(UpdateNotice::Kind kind, const QString& key, const QString& text = {});
    void sayRefusal(Refusal refusal);
    void onProgress(const UpgradeProgress& progress, const std::string& status);
    QCoro::Task<bool> reachKeyboard();
    // False only when the keyboard open now says it is another one than the page shows (its
    // application reports another serial); a keyboard that cannot tell is not refused here.
    QCoro::Task<bool> answersAsShown();
    // The identity the open keyboard gives now; none when nothing is open or it does not answer.
    QCoro::Task<std::optional<DeviceIdentity>> identityNow();
    // Whether `now` may be the keyboard the page shows (see answersAsShown).
    bool isShownKeyboard(const std::optional<DeviceIdentity>& now) const;
    // The flash stops before its first message: the page says why (catalogue key).
    void failBeforeSending(const QString& key);
    QCoro::Task<void> finishUpdate();
    void setLoading(bool on);

    DeviceSession& m_session;
    Clock& m_clock;
    UpdateWay m_way = UpdateWay::Online;
    std::optional<SelectedFirmware> m_selected;
    QByteArray m_image;
    bool m_updating = false;
    bool m_loading = false;
    int m_displayProgress = 0;
    QString m_lastStatus;
    std::optional<FlashStop> m_lastStop;
    bool m_failed = false;
    bool m_skipBackupOnce = false;
    QString m_localOnlyModel;
    FlashTracker m_tracker;
    // Last member: cancelled first, while the state above stands.
    std::function<QCoro::Task<QString>()> m_beforeFlash;
    FlowOwner m_flows;
};

} // namespace vantrel::firmware

#pragma once

// The online firmware check: which firmware the vendor service offers for the connected
// keyboard, whether it is another version than the installed one (the device store's
// `hasNewVersion`, the menu's update dot) and its image. It never fails to its caller: any
// failure of the service only sets httpReturnNoFirmware.

#include "device/flow_owner.h"
#include "features/device/device_store.h"
#include "features/webservice/web_service_client.h"

#include <QByteArray>
#include <QObject>

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace vantrel {

// What the service is told about the connected keyboard; zeros for what is not known yet.
webservice::KeyboardIds keyboardIdsOf(const DeviceStore& device);

class OnlineUpdate : public QObject {
    Q_OBJECT
public:
    enum class Image { Fetch, Skip };

    explicit OnlineUpdate(DeviceStore& device, QObject* parent = nullptr);
    ~OnlineUpdate() override;

    // Without a client every check ends as httpReturnNoFirmware.
    void useWebService(webservice::WebServiceClient* client) { m_service = client; }

    // The record of the last check that offered an image; none otherwise.
    const std::optional<webservice::FirmwarePack>& resBin() const { return m_resBin; }
    // The image of that record once downloaded; empty until then.
    const QByteArray& binData() const { return m_binData; }
    // Whether the record and image above were fetched for the keyboard `device` holds now (same
    // board id and, where both are known, serial): an offer is never written to another keyboard.
    bool belongsTo(const DeviceStore& device) const;
    // Whether the last check failed to reach the service or was refused by it.
    bool httpReturnNoFirmware() const { return m_httpReturnNoFirmware; }
    // Every firmware the service offers for the keyboard (the last check's list).
    const std::vector<webservice::FirmwareRelease>& firmwares() const { return m_firmwares; }

    // Forgets the last offer, asks the service for the keyboard open now, updates the state above
    // and `hasNewVersion`, and (Image::Fetch) downloads the offered image. Yields the record when
    // it offers an image; none otherwise.
    QCoro::Task<std::optional<webservice::FirmwarePack>>
    handleOnlineUpdate(Image image = Image::Fetch);

    // Takes an older (or any offered) firmware instead of the current one: downloads its image
    // and, once it arrived, records it as resBin and binData. False (nothing changed) when the
    // download failed or no service is set up.
    QCoro::Task<bool> takeRelease(webservice::FirmwareRelease release);

    // Ends a running check (its waiting callers get Cancelled); later checks run normally.
    void cancelFlows();
    void reset();

signals:
    void changed();

private:
    QCoro::Task<std::optional<webservice::FirmwarePack>> ask();
    void forgetOffer();

    // Whom the last check asked about.
    struct Keyboard {
        webservice::KeyboardIds ids;
        std::string sn;
    };
    static Keyboard keyboardOf(const DeviceStore& device);

    DeviceStore& m_device;
    webservice::WebServiceClient* m_service = nullptr;
    std::optional<webservice::FirmwarePack> m_resBin;
    QByteArray m_binData;
    bool m_httpReturnNoFirmware = false;
    std::vector<webservice::FirmwareRelease> m_firmwares;
    std::optional<Keyboard> m_askedFor;
    FlowOwner m_flows;
};

} // namespace vantrel

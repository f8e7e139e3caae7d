/*
 * Asks the web service which firmware it offers for the open keyboard and holds the answer: the
 * record, its image, the release list and the keyboard it was asked for. `handleOnlineUpdate`
 * fills these in stages and emits `changed` as it goes, while `takeRelease` swaps in another
 * release's version, file and image. Both run their service calls through `m_flows`, so that
 * `cancelFlows` or the destructor can end them.
 */
#include "features/device/online_update.h"

namespace vantrel {

webservice::KeyboardIds keyboardIdsOf(const DeviceStore& device) {
    webservice::KeyboardIds ids;
    if (device.info())
        ids.boardId = device.info()->boardId;
    if (device.device()) {
        // An id below zero becomes 0 here; cast directly, -1 would wrap to 65535.
        ids.vendorId = std::uint16_t(std::max(device.device()->vendorId, 0));
        ids.productId = std::uint16_t(std::max(device.device()->productId, 0));
    }
    return ids;
}

OnlineUpdate::OnlineUpdate(DeviceStore& device, QObject* parent)
    : QObject(parent), m_device(device) {}

OnlineUpdate::~OnlineUpdate() {
    m_flows.cancel();
}

QCoro::Task<std::optional<webservice::FirmwarePack>> OnlineUpdate::ask() {
    // Thrown inside the coroutine, this reaches the awaiting `attempt` as a failed answer, so a
    // missing service ends like a refused request.
    if (!m_service)
        throw Error("no web service is set up to offer firmware");
    co_return co_await m_service->getFirmwarePack(keyboardIdsOf(m_device));
}

OnlineUpdate::Keyboard OnlineUpdate::keyboardOf(const DeviceStore& device) {
    return Keyboard{keyboardIdsOf(device), device.info() ? device.info()->sn : std::string()};
}

bool OnlineUpdate::belongsTo(const DeviceStore& device) const {
    if (!m_askedFor)
        return false;
    // A keyboard in its boot loader may be listed under other ids; its board and serial stay.
    const Keyboard now = keyboardOf(device);
    // A serial missing on either side cannot tell keyboards apart, so the board id alone decides
    // then.
    const bool sameSerial = now.sn.empty() || m_askedFor->sn.empty() || now.sn == m_askedFor->sn;
    return now.ids.boardId == m_askedFor->ids.boardId && sameSerial;
}

void OnlineUpdate::forgetOffer() {
    m_resBin.reset();
    m_binData.clear();
    m_firmwares.clear();
    m_askedFor.reset();
}

QCoro::Task<std::optional<webservice::FirmwarePack>> OnlineUpdate::handleOnlineUpdate(Image image) {
    // What an earlier check offered was for the keyboard open then; nothing of it is kept.
    forgetOffer();
    m_askedFor = keyboardOf(m_device);
    emit changed();
    auto asking = ask();
    const auto answer = co_await m_flows.attempt(std::move(asking));
    // Cancellation goes on to the caller as an exception; it says nothing about the service, so
    // the failure flag stays as it was.
    if (answer.cancelled())
        std::rethrow_exception(answer.error);
    if (!answer.ok()) {
        m_httpReturnNoFirmware = true;
        emit changed();
        co_return std::nullopt;
    }
    m_httpReturnNoFirmware = false;
    const std::optional<webservice::FirmwarePack>& pack = *answer.value;
    // The release list is kept even when the pack offers no image of its own.
    m_firmwares = pack ? pack->firmwares : std::vector<webservice::FirmwareRelease>{};
    if (!pack || !pack->offersImage()) {
        emit changed();
        co_return std::nullopt;
    }
    const QString installed =
        m_device.info() ? QString::fromStdString(m_device.info()->appVersion) : QString();
    m_device.setHasNewVersion(pack->differsFrom(installed));
    m_resBin = pack;
    emit changed();
    if (image == Image::Fetch) {
        const auto bytes = co_await m_flows.attempt(m_service->downloadImage(pack->firmware.file));
        if (bytes.cancelled())
            std::rethrow_exception(bytes.error);
        // A missing image shows when the upgrade starts; nothing is said here.
        if (bytes.ok()) {
            m_binData = *bytes.value;
            emit changed();
        }
    }
    // A copy: QCoro moves from an lvalue handed to co_return.
    std::optional<webservice::FirmwarePack> offered = m_resBin;
    co_return offered;
}

QCoro::Task<bool> OnlineUpdate::takeRelease(webservice::FirmwareRelease release) {
    if (!m_service || !belongsTo(m_device))
        co_return false;
    const auto bytes = co_await m_flows.attempt(m_service->downloadImage(release.file));
    if (bytes.cancelled())
        std::rethrow_exception(bytes.error);
    // Nothing is stored until a non-empty image has arrived, so a failed download leaves the
    // earlier offer whole.
    if (!bytes.ok() || bytes.value->isEmpty())
        co_return false;
    // Starts from the current record so that its other fields, such as `name`, carry over; only
    // the version and file change.
    webservice::FirmwarePack chosen = m_resBin.value_or(webservice::FirmwarePack{});
    chosen.firmware.version = release.version;
    chosen.firmware.file = release.file;
    m_resBin = chosen;
    m_binData = *bytes.value;
    emit changed();
    co_return true;
}

void OnlineUpdate::cancelFlows() {
    m_flows.cancel();
    m_flows.reopen();
}

void OnlineUpdate::reset() {
    forgetOffer();
    m_httpReturnNoFirmware = false;
    emit changed();
}

} // namespace vantrel

#include "features/device/online_update.h"

namespace vantrel {

webservice::KeyboardIds keyboardIdsOf(const DeviceStore& device) {
    webservice::KeyboardIds ids;
    if (device.info())
        ids.boardId = device.info()->boardId;
    if (device.device()) {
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
    if (!m_service)
        throw Error("no web service is set up to offer firmware");
    co_return co_await m_service->getFirmwarePack(keyboardIdsOf(m_device));
}

QCoro::Task<std::optional<webservice::FirmwarePack>> OnlineUpdate::handleOnlineUpdate(Image image) {
    const auto answer = co_await m_flows.attempt(ask());
    if (answer.cancelled())
        std::rethrow_exception(answer.error);
    if (!answer.ok()) {
        m_httpReturnNoFirmware = true;
        emit changed();
        co_return std::nullopt;
    }
    m_httpReturnNoFirmware = false;
    const std::optional<webservice::FirmwarePack>& pack = *answer.value;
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
    if (!m_service)
        co_return false;
    const auto bytes = co_await m_flows.attempt(m_service->downloadImage(release.file));
    if (bytes.cancelled())
        std::rethrow_exception(bytes.error);
    if (!bytes.ok() || bytes.value->isEmpty())
        co_return false;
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
    m_resBin.reset();
    m_binData.clear();
    m_httpReturnNoFirmware = false;
    m_firmwares.clear();
    emit changed();
}

} // namespace vantrel

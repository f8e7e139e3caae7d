/*
 * Mirrors the keyboard-wide settings in one `GlobalState` and sends changes back. Getters for
 * stored fields await the controller, copy the current state, alter their own fields and publish
 * the copy with `commit`; the report rate reads only return their answer. `updateSystem`,
 * `updateCurrentConfig` and `setConfigNames` change the local state alone. Failed writes raise
 * `failed` and rethrow, except the lighting sleep time, which only throws.
 */
#include "features/device/global_store.h"

#include "protocol/error.h"
#include "protocol/global_setting_protocol.h"

#include <exception>

namespace vantrel {

GlobalStore::GlobalStore(DeviceSdk& sdk, QObject* parent) : QObject(parent), m_sdk(sdk) {}

void GlobalStore::commit(GlobalState next) {
    m_state = std::move(next);
    emit changed();
}

QCoro::Task<void> GlobalStore::getSystem() {
    const auto value = co_await m_sdk.globalSettingController().getSystemType();
    // Copied after the await: other calls may have committed meanwhile, and a copy taken before it
    // would put their fields back. The getters below follow the same order.
    GlobalState next = m_state;
    next.system = QString::fromUtf8(nameOf(value.key.value_or(enums::SystemType::WIN)));
    commit(std::move(next));
}

QCoro::Task<double> GlobalStore::getRtPrecision() {
    const RtPrecision precision = co_await m_sdk.globalSettingController().getRtPrecision();
    GlobalState next = m_state;
    next.rtPrecision = precision.min;
    commit(std::move(next));
    co_return precision.min;
}

QCoro::Task<void> GlobalStore::getMacroSpaceInfo() {
    const MacroSpaceInfo info = co_await m_sdk.globalSettingController().getMacroSpaceInfo();
    GlobalState next = m_state;
    next.macroCount = info.macroCount;
    next.macroNumber = info.macroNumber;
    commit(std::move(next));
}

QCoro::Task<void> GlobalStore::getLightingArea() {
    const LightingAreas areas = co_await m_sdk.globalSettingController().getLightingArea();
    GlobalState next = m_state;
    next.islightingArea = true;
    next.lightingAreaTotal = areas.total;
    next.lightingArea = areas.areas;
    commit(std::move(next));
}

QCoro::Task<void> GlobalStore::getDoubleLighting() {
    const int doubleLighting = co_await m_sdk.globalSettingController().getDoubleLighting();
    GlobalState next = m_state;
    next.isDoubleLighting = doubleLighting != 0;
    commit(std::move(next));
}

QCoro::Task<void> GlobalStore::getSpecialLighting() {
    const int special = co_await m_sdk.globalSettingController().getSpecialLighting();
    GlobalState next = m_state;
    next.specialLighting = special;
    commit(std::move(next));
}

QCoro::Task<void> GlobalStore::getLightingSleepTime() {
    const int minutes = co_await m_sdk.globalSettingController().getLightingSleepTime();
    GlobalState next = m_state;
    next.lightingSleepTime = minutes;
    commit(std::move(next));
}

QCoro::Task<void> GlobalStore::getConfigList() {
    const auto configSlots = co_await m_sdk.globalSettingController().getConfigList();
    GlobalState next = m_state;
    next.configList.clear();
    // A slot without a value still adds an entry, an empty string, so list indexes match the
    // positions in the answer.
    for (const auto& slot : configSlots)
        next.configList << (slot ? QString::fromUtf8(nameOf(*slot)) : QString());
    commit(std::move(next));
}

QCoro::Task<void> GlobalStore::getCurrentConfig() {
    const auto value = co_await m_sdk.globalSettingController().getConfig();
    GlobalState next = m_state;
    next.currentConfig = value.key ? QString::fromUtf8(nameOf(*value.key)) : QString();
    commit(std::move(next));
}

QCoro::Task<std::vector<ReportRateOption>> GlobalStore::getRateOfReturnList() {
    const auto codes = co_await m_sdk.globalSettingController().rateOfReturnCodes();
    co_return globalSettingProtocol::reportRateOptions(codes);
}

QCoro::Task<int> GlobalStore::getRateOfReturn() {
    const auto rate = co_await m_sdk.globalSettingController().getRateOfReturn();
    co_return rate.value;
}

// Cancellation is no error for the user and stays silent; the callers here rethrow it all the
// same.
void GlobalStore::reportFailure(const std::exception_ptr& failure) {
    if (!isCancelled(failure))
        emit failed(QString::fromStdString(failureTextOf(failure)));
}

// Awaits the write, drops its answer and carries an exception out of the handler, so that `failed`
// goes out before the caller gets the same exception.
template <typename Answer> QCoro::Task<void> GlobalStore::reportedWrite(QCoro::Task<Answer> write) {
    const auto writing = m_writes.mark();
    std::exception_ptr failure;
    try {
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportFailure(failure);
        std::rethrow_exception(failure);
    }
}

QCoro::Task<void> GlobalStore::setRateOfReturn(const ReportRateOption& option) {
    return reportedWrite(m_sdk.globalSettingController().setRateOfReturnCode(option.code));
}

// The local state still holds the old settings afterwards, so the caller has to load them again,
// as `restoreFactorySettings` does.
QCoro::Task<void> GlobalStore::restoreFactory() {
    return reportedWrite(m_sdk.globalSettingController().GFSRestore(enums::RestoreScope::All));
}

// Keeps the value the call returned rather than `minutes`; on a throw the state is unchanged.
QCoro::Task<void> GlobalStore::setLightingSleepTime(int minutes) {
    const auto writing = m_writes.mark();
    const int stored = co_await m_sdk.globalSettingController().setLightingSleepTime(minutes);
    GlobalState next = m_state;
    next.lightingSleepTime = stored;
    commit(std::move(next));
}

// Switches the keyboard's system and then reads every key code again for `keyboard`, which has to
// outlive the task because it is used after the last await. With no `type` the system in the state
// is sent.
QCoro::Task<void> GlobalStore::setSystem(KeyboardStore& keyboard, std::optional<QString> type) {
    const auto writing = m_writes.mark();
    const std::string name = type.value_or(m_state.system).toStdString();
    // Taken from the state, not from `type`: "MAC" gives 0, anything else, such as "WIN", gives 1.
    // Fixed before the first await, so a later commit cannot alter it.
    const int other = m_state.system == QStringLiteral("MAC") ? 0 : 1;
    std::vector<KeyCodeRecord> codes;
    std::exception_ptr failure;
    try {
        const auto system = fromName<enums::SystemType>(name);
        if (!system)
            throw Error("SystemType: no member " + name);
        co_await m_sdk.globalSettingController().setSystemType(*system);
        // The layer runs fastest, so the code for a position lies at (row * kKeyCols + col) *
        // kKeyLayers + layer in the flat list.
        for (int row = 0; row < kKeyRows; ++row)
            for (int col = 0; col < kKeyCols; ++col)
                for (int layer = 0; layer < kKeyLayers; ++layer)
                    codes.push_back(co_await m_sdk.keyController().getKeyCode(layer, row, col));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!isCancelled(failure))
            emit failed(QString::fromStdString(failureTextOf(failure)));
        std::rethrow_exception(failure);
    }
    keyboard.setBindKeyValues(other, codes);
}

// Sends the slot named in `currentConfig`, so that field must hold the wanted name first, for
// instance through `updateCurrentConfig`; an unknown name throws before anything is sent.
QCoro::Task<void> GlobalStore::setConfig() {
    const auto writing = m_writes.mark();
    std::exception_ptr failure;
    try {
        const auto slot = fromName<enums::ConfigSlot>(m_state.currentConfig.toStdString());
        if (!slot)
            throw Error(ErrorKind::BadInput,
                        "ConfigSlot: no member " + m_state.currentConfig.toStdString());
        co_await m_sdk.globalSettingController().setConfig(*slot);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        reportFailure(failure);
        std::rethrow_exception(failure);
    }
}

void GlobalStore::updateSystem(const QString& type) {
    GlobalState next = m_state;
    next.system = type;
    commit(std::move(next));
}

void GlobalStore::updateCurrentConfig(const QString& name) {
    GlobalState next = m_state;
    next.currentConfig = name;
    commit(std::move(next));
}

void GlobalStore::setConfigNames(const QStringList& names) {
    GlobalState next = m_state;
    next.configNames = names;
    next.isNoConfigRename = true;
    commit(std::move(next));
}

// Publishes defaults for every field, names and flags included, in a single `changed`.
void GlobalStore::reset() {
    commit(GlobalState{});
}

} // namespace vantrel

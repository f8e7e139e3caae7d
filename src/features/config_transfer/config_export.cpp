/*
 * Builds a ConfigDocument by combining fresh keyboard reads with what the session's stores hold,
 * and describes the same keyboard as an import target. The device reads come first and some of
 * them fill the stores, so the document is put together only after the last co_await. Both results
 * take the ids and the switch version from the same helpers, so a file and a target made from one
 * keyboard agree on them.
 */
#include "features/config_transfer/config_export.h"

#include "protocol/enum_table.h"
#include "protocol/error.h"

namespace vantrel::config {

namespace {

// Limits the areas read beyond the main keyboard area, which is not counted here.
constexpr int kMaxDecorativeAreas = 5;

QString switchStatus(const DeviceSession& session) {
    return session.performance().switches().version() == SwitchLibraryVersion::V2
               ? QStringLiteral("v2")
               : QStringLiteral("v1");
}

// The open keyboard's ids, else the ids the store was given (the command line opens the keyboard
// itself).
DeviceIds modelOf(const DeviceSession& session) {
    if (const auto& record = session.device().device())
        return {record->vendorId, record->productId};
    return session.device().currentDevice();
}

ConfigSystem systemOf(const DeviceSession& session) {
    ConfigSystem system;
    system.isAxisStatus = switchStatus(session);
    const DeviceIds ids = modelOf(session);
    system.pid = ids.productId;
    system.vid = ids.vendorId;
    // Without an open record the name and usage fields keep their defaults, while the ids set
    // above still come from the store.
    if (const auto& record = session.device().device()) {
        system.keyboardName = record->productName;
        system.usage = record->usage;
        system.usagePage = record->usagePage;
    }
    system.currentKeyboardSystem = session.global().state().system;
    return system;
}

} // namespace

QCoro::Task<ConfigDocument> collectConfiguration(DeviceSession& session) {
    DeviceSdk& sdk = session.device().sdk();
    const GlobalState& global = session.global().state();
    // The return value is not used: the macros are picked up further down through macroData().
    co_await session.macro().getMacroAllData(global.macroCount, global.macroNumber);
    LedGrid mainGrid = co_await session.keyboard().getKeyCustomLighting();

    // Taken as a copy because `global` refers to the store's live state, which a system switch may
    // change, and the way back needs the starting value.
    const QString system = global.system;
    // Every value other than "MAC" is handled as WIN, so an empty system reads MAC as the other
    // one and returns to WIN.
    const QString other =
        system == QLatin1String("MAC") ? QStringLiteral("WIN") : QStringLiteral("MAC");
    const auto systemType =
        system == QLatin1String("MAC") ? enums::SystemType::MAC : enums::SystemType::WIN;
    // The other system's key maps are read on that system; the keyboard goes back to its own
    // even when a read fails on the way.
    std::exception_ptr failure;
    try {
        co_await session.global().setSystem(session.keyboard(), other);
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the failure is kept and the switch
        // back is awaited after the block.
        failure = std::current_exception();
    }
    // A cancellation is passed on at once, so the switch back below is not reached.
    if (failure && isCancelled(failure))
        std::rethrow_exception(failure);
    co_await sdk.globalSettingController().setSystemType(systemType);
    if (failure)
        std::rethrow_exception(failure);

    std::vector<AreaLighting> areas;
    const LampKind mainLamp =
        global.isDoubleLighting ? LampKind::DoubleLighting : LampKind::SingleLighting;
    AreaLighting main;
    main.name = QStringLiteral("Keyboard");
    main.light =
        co_await sdk.lightingController().getLightingBase(enums::LightingArea::Keyboard, mainLamp);
    main.lamp = mainLamp;
    main.customLight = std::move(mainGrid);
    areas.push_back(std::move(main));
    // A missing total counts as 1, the main area alone. A total of 4 gives 3 decorative areas,
    // indices 1 to 3; a total of 9 is cut to indices 1 to 5.
    const int total = global.lightingAreaTotal.value_or(1);
    const int decorative = std::min(total - 1, kMaxDecorativeAreas);
    for (int i = 0; i < decorative; ++i) {
        const auto area = fromValue<enums::LightingArea>(i + 1);
        const std::size_t index = std::size_t(i + 1);
        // The first index that the enum or the stored area list does not cover ends the loop,
        // which also keeps lightingArea[index] in range.
        if (!area || index >= global.lightingArea.size())
            break;
        const LightingAreaInfo& info = global.lightingArea[index];
        AreaLighting lights;
        lights.name = QString::fromLatin1(nameOf(*area).data());
        lights.light = co_await sdk.lightingController().getLightingBase(*area);
        lights.customLight =
            co_await sdk.lightingController().getDecorate1Custom(info.rows, info.cols, *area);
        areas.push_back(std::move(lights));
    }

    ConfigDocument document;
    document.keyboards = documentKeys(session.keyboard().keyboardLayout());
    document.macro = session.macro().macroData();
    document.v2light = std::move(areas);
    document.system = systemOf(session);
    // The firmware version and serial number keep their defaults when the device has reported no
    // info.
    if (const auto& info = session.device().info()) {
        document.firmwareVersion = QString::fromStdString(info->appVersion);
        document.sn = QString::fromStdString(info->sn);
    }
    document.protocolVersion = session.device().version();
    co_return document;
}

ImportTarget importTargetOf(const DeviceSession& session) {
    ImportTarget target;
    target.isAxisStatus = switchStatus(session);
    const DeviceIds ids = modelOf(session);
    target.pid = ids.productId;
    target.vid = ids.vendorId;
    target.currentKeys = session.keyboard().allKeys();
    const GlobalState& global = session.global().state();
    target.macroCount = global.macroCount;
    target.macroNumber = global.macroNumber;
    // Total and areas are set together; with no known total both keep the defaults of the target.
    if (global.lightingAreaTotal) {
        target.lightingAreas.total = *global.lightingAreaTotal;
        target.lightingAreas.areas = global.lightingArea;
    }
    return target;
}

} // namespace vantrel::config

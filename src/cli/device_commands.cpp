// list, info: which keyboards are there and who they are.

#include "cli/cli_errors.h"
#include "cli/cli_session.h"
#include "cli/command_registry.h"
#include "cli/enum_names.h"
#include "device/printable_text.h"
#include "protocol/enums.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

// Keeps the low 16 bits and pads to four lower-case digits, so 0x46D prints as "046d" and a
// negative -1 as "ffff". Anything above 0xFFFF loses its upper bits.
QString hex4(int value) {
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0'));
}

// The JSON form carries ids as plain numbers and texts as they are, where the text form uses
// hex4() and printable(). A record with null data still gets both the serial and path keys, with
// empty strings, so readers can rely on the same keys in every entry.
QJsonObject recordJson(const DeviceRecord& record) {
    return QJsonObject{{"id", record.id},
                       {"vendorId", record.vendorId},
                       {"productId", record.productId},
                       {"usagePage", record.usagePage},
                       {"usage", record.usage},
                       {"productName", record.productName},
                       {"serial", record.data ? record.data->info().serialNumber : QString()},
                       {"path", record.data ? record.data->info().path : QString()}};
}

QCoro::Task<int> listCommand(CliContext& ctx) {
    auto records = co_await ctx.session.listKeyboards();
    // With no keyboards the JSON form is an empty array, not a message.
    if (ctx.out.json()) {
        QJsonArray array;
        for (const auto& record : records)
            array.append(recordJson(record));
        ctx.out.json(array);
        co_return kExitOk;
    }
    // Finding nothing is not an error: the loop below has nothing to print and the exit status
    // stays kExitOk.
    if (records.empty())
        ctx.out.line(QStringLiteral("No keyboard found."));
    for (const auto& record : records) {
        // data may be null; a default HidDeviceInfo then stands in, so the line below needs no
        // null test.
        const HidDeviceInfo info = record.data ? record.data->info() : HidDeviceInfo{};
        // One arg() call with all seven texts fills the places in a single pass. With chained
        // calls, a product name or path that contains "%6" would itself be filled in.
        ctx.out.line(QStringLiteral("%1  %2:%3  usage page %4  %5  serial %6  %7")
                         .arg(record.id, hex4(record.vendorId), hex4(record.productId),
                              hex4(record.usagePage), printable(record.productName),
                              printable(info.serialNumber), printable(info.path)));
    }
    co_return kExitOk;
}

// QJsonValue has no unsigned constructor, so the cast on boardId picks the signed 64-bit one; an
// unsigned 32-bit id keeps its value there instead of turning negative.
QJsonObject identityJson(const DeviceIdentity& info) {
    return QJsonObject{{"type", info.type},
                       {"subType", info.subType},
                       {"boardId", qint64(info.boardId)},
                       {"appVersion", QString::fromStdString(info.appVersion)},
                       {"pcbVersion", QString::fromStdString(info.pcbVersion)},
                       {"runModeVersion", info.runModeVersion},
                       {"sn", QString::fromStdString(info.sn)},
                       {"timestamp", QString::fromStdString(info.timestamp)}};
}

// Flag name → value pairs of each feature group, for both output forms.
std::vector<std::pair<QString, std::vector<std::pair<QString, bool>>>>
featureGroups(const DeviceFeatureSet& f) {
    // These names are the JSON keys as well as the words printed by infoCommand, so renaming one
    // changes both outputs. The order here is the order of the text form; a flag missing from this
    // table shows up in neither.
    return {
        {"axisType",
         {{"mechanical", f.axisType.mechanical},
          {"magnetic", f.axisType.magnetic},
          {"optical", f.axisType.optical},
          {"inductive", f.axisType.inductive},
          {"magnetic3D", f.axisType.magnetic3D}}},
        {"connectionMode",
         {{"usb", f.connectionMode.usb},
          {"mode2_4G", f.connectionMode.mode2_4G},
          {"ble", f.connectionMode.ble}}},
        {"basicFunctions",
         {{"rgbLighting", f.basicFunctions.rgbLighting}, {"knob", f.basicFunctions.knob}}},
        {"extendedFunctions",
         {{"smallScreen", f.extendedFunctions.smallScreen},
          {"fullScreen", f.extendedFunctions.fullScreen},
          {"hapticFeedback", f.extendedFunctions.hapticFeedback},
          {"voicePlayback", f.extendedFunctions.voicePlayback},
          {"voiceRecognition", f.extendedFunctions.voiceRecognition},
          {"gamepad", f.extendedFunctions.gamepad},
          {"dotMatrix", f.extendedFunctions.dotMatrix}}},
    };
}

// Uses the SDK without calling connect(), so it depends on being registered with the needsKeyboard
// flag set.
QCoro::Task<int> infoCommand(CliContext& ctx) {
    auto& sdk = ctx.session.sdk();
    // All three answers are awaited before the first line is printed, so a request that throws
    // leaves no half-written output.
    const ProtocolVersion version = co_await sdk.deviceController().getDeviceProtocol();
    const DeviceIdentity info = co_await sdk.deviceController().getDevicesInfo();
    const DeviceFeatureSet features = co_await sdk.deviceController().getDeviceFeature();
    const auto groups = featureGroups(features);

    if (ctx.out.json()) {
        QJsonObject featureJson;
        for (const auto& [group, flags] : groups) {
            QJsonObject flagsJson;
            // JSON lists every flag as true or false; the text form further down names only those
            // that are set.
            for (const auto& [name, on] : flags)
                flagsJson.insert(name, on);
            // insert() stores the object as it is now, so flagsJson has to be filled first.
            featureJson.insert(group, flagsJson);
        }
        ctx.out.json(QJsonObject{{"protocolVersion", QString::fromStdString(version.text())},
                                 {"info", identityJson(info)},
                                 {"features", featureJson}});
        co_return kExitOk;
    }

    ctx.out.line(
        QStringLiteral("Protocol version: %1").arg(QString::fromStdString(version.text())));
    // A number without an enum member is printed as the number itself, so an unknown type is shown
    // rather than failing the command.
    ctx.out.line(QStringLiteral("Type:             %1 (%2)")
                     .arg(nameOrNumber<enums::DeviceCategory>(info.type),
                          nameOrNumber<enums::DeviceType>(info.subType)));
    ctx.out.line(QStringLiteral("Board id:         %1 (0x%2)")
                     .arg(info.boardId)
                     .arg(QString::fromStdString(info.boardIdHex())));
    ctx.out.line(QStringLiteral("Firmware:         %1").arg(printable(info.appVersion)));
    ctx.out.line(QStringLiteral("Board version:    %1").arg(printable(info.pcbVersion)));
    // The 255 is fixed text, not runModeVersion, so it has to be kept in step with what
    // isBootLoader() tests.
    ctx.out.line(QStringLiteral("Run mode:         %1")
                     .arg(info.isBootLoader()
                              ? QStringLiteral("boot loader (255)")
                              : QStringLiteral("application (%1)").arg(info.runModeVersion)));
    ctx.out.line(QStringLiteral("Serial number:    %1").arg(printable(info.sn)));
    ctx.out.line(QStringLiteral("Build stamp:      %1").arg(printable(info.timestamp)));
    for (const auto& [group, flags] : groups) {
        QStringList on;
        for (const auto& [name, set] : flags)
            if (set)
                on << name;
        // Left-aligned to 18 columns, the length of the longest label, "extendedFunctions:". A
        // group with no flag set prints "-" so that its line is not left blank.
        ctx.out.line(QStringLiteral("%1 %2")
                         .arg(group + QLatin1Char(':'), -18)
                         .arg(on.isEmpty() ? QStringLiteral("-") : on.join(QStringLiteral(", "))));
    }
    co_return kExitOk;
}

} // namespace

void registerDeviceCommands(CommandRegistry& registry) {
    // Needs no keyboard, since reporting that none is there is one of its results.
    registry.add({QStringLiteral("list"),
                  {},
                  QStringLiteral("List the keyboards found."),
                  false,
                  listCommand});
    registry.add({QStringLiteral("info"),
                  {},
                  QStringLiteral("Show the protocol version, identity and feature set."),
                  true,
                  infoCommand});
}

} // namespace vantrel::cli

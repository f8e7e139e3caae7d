// switches, firmware check: what the vendor web service says about the connected keyboard.

#include "cli/cli_errors.h"
#include "cli/cli_parsing.h"
#include "cli/cli_web_service.h"
#include "cli/command_registry.h"
#include "features/device/keyboard_store.h"
#include "features/performance/performance_store.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vantrel::cli {

namespace {

// Only V1 is tested, so every other value is labelled v2; a further library version would need its
// own branch here and in unknownSwitchText.
QString versionName(SwitchLibraryVersion version) {
    return version == SwitchLibraryVersion::V1 ? QStringLiteral("v1") : QStringLiteral("v2");
}

// The travel appears twice: as the text that switchText also prints in millimetres, and as the
// number from fullTravelUm.
QJsonObject switchJson(const OfferedSwitch& sw) {
    return {{"axisIndex", sw.axisIndex},
            {"axisId", sw.axisId},
            {"name", sw.name},
            {"color", sw.color},
            {"brand", sw.brand},
            {"travel", sw.travelText()},
            {"fullTravelUm", sw.fullTravelUm()}};
}

QString switchText(const OfferedSwitch& sw) {
    return QStringLiteral("%1 (%2 mm)").arg(sw.name, sw.travelText());
}

// How a key names its switch when the library does not know it.
QString unknownSwitchText(SwitchLibraryVersion version, const TravelRecord& key) {
    // The two library versions identify a switch by different fields, axis for V1 and axisV2Id
    // otherwise, so the number shown has to be picked by version.
    return version == SwitchLibraryVersion::V1
               ? QStringLiteral("unknown (switch %1 of the keyboard's list)").arg(key.axis)
               : QStringLiteral("unknown (service id %1)").arg(key.axisV2Id);
}

// Collects the library, the layout and both output forms of every key first, then prints either
// JSON or text. A failure while reading therefore ends the command before it has printed part of a
// listing.
QCoro::Task<int> switches(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    CliWebService service = co_await connectWithWebService(ctx.session);
    PerformanceStore travels(ctx.session.sdk());
    // A value here is the text shown as the reason why switch names are unavailable. It is not
    // treated as an error: the command goes on with the library it has and still returns kExitOk.
    const std::optional<QString> unnamed = co_await findSwitchLibrary(travels, service);
    KeyboardStore keyboard(ctx.session.sdk());
    const KeyboardLayout layout = co_await keyboard.getKeyLayout(0);
    // Read only after findSwitchLibrary has worked on the same store. The store is declared before
    // the reference and lives until the command ends.
    const SwitchLibrary& library = travels.switches();

    QJsonArray offered;
    for (const OfferedSwitch& sw : library.offered())
        offered.append(switchJson(sw));
    // Filled in the same pass as keyLines, so JSON and text cover the same keys in the same order.
    QJsonArray keys;
    QStringList keyLines;
    for (const auto& row : layout)
        for (const KeyRecord& key : row) {
            // Positions with key value 0 are left out of both outputs, so the listed columns of a
            // row can have gaps.
            if (key.keyValue == 0)
                continue;
            // Null when the library has no switch for this key. JSON then has null under "switch"
            // but still carries both raw ids, and the text line falls back to unknownSwitchText.
            const OfferedSwitch* sw = library.switchOf(key.performance);
            keys.append(QJsonObject{{"row", key.row},
                                    {"col", key.col},
                                    {"axis", key.performance.axis},
                                    {"axisV2Id", key.performance.axisV2Id},
                                    {"switch", sw ? QJsonValue(switchJson(*sw)) : QJsonValue()}});
            // The negative width pads on the right: a position of three characters is followed by
            // two extra spaces, which keeps the switch names aligned.
            keyLines << QStringLiteral("  %1  %2")
                            .arg(formatPosition(key.row, key.col), -5)
                            .arg(sw ? switchText(*sw)
                                    : unknownSwitchText(library.version(), key.performance));
        }

    if (ctx.out.json()) {
        QJsonObject json{
            {"version", versionName(library.version())}, {"offered", offered}, {"keys", keys}};
        // The "unnamed" member exists only when names are unavailable, so a reader of the JSON has
        // to test for its presence.
        if (unnamed)
            json.insert(QStringLiteral("unnamed"), *unnamed);
        ctx.out.json(json);
        co_return kExitOk;
    }
    ctx.out.line(QStringLiteral("Switch library: %1 (%2)")
                     .arg(versionName(library.version()),
                          library.version() == SwitchLibraryVersion::V1
                              ? QStringLiteral("the keyboard lists its own switches")
                              : QStringLiteral("the vendor service offers the switches")));
    if (unnamed)
        ctx.out.line(QStringLiteral("Switch names unavailable: %1").arg(*unnamed));
    ctx.out.line(QStringLiteral("Switches offered:"));
    // The index is right-aligned to three places, so 7 prints with two spaces before it. Text and
    // brand go in through one arg call, so a percent sign in a switch name is not taken for a
    // placeholder.
    for (const OfferedSwitch& sw : library.offered())
        ctx.out.line(
            QStringLiteral("  %1  %2  %3").arg(sw.axisIndex, 3).arg(switchText(sw), sw.brand));
    if (library.offered().empty())
        ctx.out.line(QStringLiteral("  none"));
    ctx.out.line(QStringLiteral("Keys:"));
    for (const QString& line : keyLines)
        ctx.out.line(line);
    co_return kExitOk;
}

// Only reads and reports: nothing is downloaded or written to the keyboard. Finding no image or no
// difference is a normal answer and also returns kExitOk.
QCoro::Task<int> firmwareCheck(CliContext& ctx) {
    CommandArgs(ctx.args, {}).requireCount(0, 0);
    CliWebService service = co_await connectWithWebService(ctx.session);
    const DeviceIdentity identity = co_await ctx.session.sdk().deviceController().getDevicesInfo();
    const QString installed = QString::fromStdString(identity.appVersion);
    const std::optional<webservice::FirmwarePack> pack =
        co_await service.client->getFirmwarePack(service.keyboard);

    QJsonArray releases;
    QStringList releaseTexts;
    // A missing pack counts as an empty list. The conditional yields a temporary vector, which the
    // range-for keeps alive for the whole loop.
    for (const auto& release :
         pack ? pack->firmwares : std::vector<webservice::FirmwareRelease>{}) {
        releases.append(QJsonObject{{"version", release.version}, {"time", release.time}});
        releaseTexts << QStringLiteral("%1 (%2)").arg(release.version, release.time);
    }
    // The pack is tested before it is dereferenced, and the later uses of pack->firmware rely on
    // this flag having covered that test.
    const bool offered = pack && pack->offersImage();
    // No ordering of versions is worked out here; the flag is whatever differsFrom says about the
    // installed version text.
    const bool newer = offered && pack->differsFrom(installed);
    if (ctx.out.json()) {
        // "offered" is null and "file" is absent without an image, while "firmwares" is still
        // filled from the pack. The text form returns early in that case and does not list the
        // versions.
        QJsonObject json{{"installed", installed},
                         {"offered", offered ? QJsonValue(pack->firmware.version) : QJsonValue()},
                         {"updateAvailable", newer},
                         {"firmwares", releases}};
        if (offered)
            json.insert(QStringLiteral("file"), pack->firmware.fileName);
        ctx.out.json(json);
        co_return kExitOk;
    }
    ctx.out.line(QStringLiteral("Installed firmware: %1").arg(installed));
    if (!offered) {
        ctx.out.line(
            QStringLiteral("The vendor service offers no firmware image for this keyboard."));
        co_return kExitOk;
    }
    ctx.out.line(QStringLiteral("Offered: %1 %2 (%3)")
                     .arg(pack->name, pack->firmware.version, pack->firmware.fileName));
    ctx.out.line(QStringLiteral("Update available: %1")
                     .arg(newer ? QStringLiteral("yes") : QStringLiteral("no")));
    if (!releaseTexts.isEmpty())
        ctx.out.line(
            QStringLiteral("All versions: %1").arg(releaseTexts.join(QStringLiteral(", "))));
    co_return kExitOk;
}

} // namespace

// The false in each entry is the needsKeyboard flag: both handlers open their own connection
// through connectWithWebService after checking that no arguments were given.
void registerServiceCommands(CommandRegistry& registry) {
    registry.add({QStringLiteral("switches"), QString(),
                  QStringLiteral("Show the switch library the keyboard uses and each key's switch "
                                 "(names from the vendor service VANTREL_SERVICE_URL names)."),
                  false, switches});
    registry.add({QStringLiteral("firmware check"), QString(),
                  QStringLiteral("Ask the vendor service which firmware it offers for the keyboard "
                                 "and whether it differs from the installed one."),
                  false, firmwareCheck});
}

} // namespace vantrel::cli

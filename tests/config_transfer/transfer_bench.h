/*
 * Drives a virtual keyboard through export and import and captures what it holds, so that states
 * can be compared before and after. load() has to come first, since the macro count and lamp kind
 * are taken from the loaded session. customise() writes partly into the keyboard's state and
 * partly through the SDK, so the session must load again to pick up the result. heldProfile()
 * snapshots the active profile slot. fileOf and documentOf convert between a JSON document and an
 * encrypted file, using the same passphrase as the bench.
 */
#pragma once

// A loaded virtual keyboard for export and import tests, what it holds (read from the virtual
// keyboard itself), and a profile with something in every part.

#include "stores/store_bench.h"

#include "features/config_transfer/config_cipher.h"
#include "features/config_transfer/config_transfer.h"
#include "sim/higher_key_part.h"
#include "sim/lighting_part.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vantrel::sim {
// What an area holds of a profile: its base record and colours.
inline bool operator==(const LightingPart::Area& a, const LightingPart::Area& b) {
    // Lives in vantrel::sim so that argument-dependent lookup finds it when HeldProfile's
    // defaulted == compares the `lighting` vectors.
    return a.index == b.index && a.base == b.base && a.leds == b.leds;
}
} // namespace vantrel::sim

namespace vantrel::test {

inline const QString kPassphrase = QString::fromLatin1(config::kDefaultPassphrase);

// Everything a profile holds, as the virtual keyboard stores it.
struct HeldProfile {
    std::array<std::array<sim::KeyGrid, kKeyLayers>, kKeySystemCount> keyMaps{};
    sim::PerKey<TravelRecord> travel{};
    // One entry per grid position, row by row: key (r, c) is at r * kKeyCols + c.
    std::vector<std::optional<HigherKeyRecord>> advanced;
    std::vector<MacroContent> macros;
    std::vector<sim::LightingPart::Area> lighting;
    int system = 0;
    bool operator==(const HeldProfile&) const = default;
};

class TransferBench : public StoreBench {
public:
    explicit TransferBench(const std::string& model = "vantrel75") : StoreBench(model) {}
    explicit TransferBench(const sim::Model& model) : StoreBench(std::vector<sim::Model>{model}) {}

    void load() { ASSERT_TRUE(connectAndOpen().has_value()); }
    sim::KeyboardState& held() { return keyboard()->state(); }
    DeviceSdk& link() { return *sdk; }

    HeldProfile heldProfile() {
        HeldProfile profile;
        sim::KeyboardState& state = held();
        const sim::Profile& stored = state.profiles.profile(state.profileSlot);
        profile.keyMaps = stored.keyMaps;
        // A copy, so zeroing `calibrate` below leaves the keyboard's record alone. Zeroing keeps
        // that field out of comparisons.
        profile.travel = stored.travel;
        for (auto& row : profile.travel)
            for (TravelRecord& t : row)
                t.calibrate = 0;
        auto* keys = keyboard()->part<sim::HigherKeyPart>();
        for (int r = 0; r < kKeyRows; ++r)
            for (int c = 0; c < kKeyCols; ++c)
                profile.advanced.push_back(keys->recordAt(state.profileSlot, r, c));
        auto* lights = keyboard()->part<sim::LightingPart>();
        // An area that comes back null is skipped, so the vector can be shorter than six and its
        // positions need not equal area numbers.
        for (int area = 0; area <= 5; ++area)
            if (const auto* held = lights->area(state, area))
                profile.lighting.push_back(*held);
        // Macros are read through the SDK, unlike the parts above, so a snapshot adds requests to
        // the traffic record.
        const int slotCount = session->global().state().macroCount;
        for (int slot = 0; slot < slotCount; ++slot)
            profile.macros.push_back(run(sdk->macroController().readMacro(slot)));
        profile.system = state.systemType;
        return profile;
    }

    // Keys, travel, advanced keys, macros and lighting all away from the factory state.
    void customise() {
        sim::KeyboardState& state = held();
        sim::Profile& stored = state.profiles.profile(state.profileSlot);
        // The code depends on both system and layer, so a map restored to the wrong place shows:
        // system 1, layer 1 puts 0x0004 + 8 + 1 = 0x0D at row 1, column 3.
        for (int system = 0; system < kKeySystemCount; ++system)
            for (int layer = 0; layer < kKeyLayers; ++layer)
                stored.keyMaps[system][layer][1][2 + layer] =
                    std::uint16_t(0x0004 + system * 8 + layer);
        stored.travel[2][3].normalPress = 1.25;
        stored.travel[2][3].mode = 1;
        stored.travel[2][3].rtPress = 0.3;
        HigherKeyController& keys = sdk->higherKeyController();
        // The four kinds go to four different positions, so none overwrites another.
        run(keys.setHigherKeyDKS(2, 2, {{4, 5, 0, 0}, {1, 0x80, 0, 0}, {1.5, 3.0}}));
        run(keys.setHigherKeyMT(2, 4, {{6, 7}, 200}));
        run(keys.setHigherKeySOCD(3, 2, {3, 4, {4, 7}, 5, 1}));
        run(keys.setHigherKeyRS(3, 6, {3, 7, {9, 10}, 3}));
        run(sdk->macroController().writeMacro({2, true, 3, 2, 1},
                                              {{1, 10, 4}, {0, 20, 4}, {1, 5, 5}}));
        LightingBase base{enums::LightingArea::Keyboard,
                          enums::LightingSwitch::Open,
                          3,
                          70,
                          40,
                          enums::LightingDirection::Backward,
                          2};
        run(sdk->lightingController().setLightingBase(base, lampOfMain()));
        LedGrid grid(kMainLightingRows, std::vector<LedColor>(kMainLightingCols));
        grid[1][1] = {255, 10, 20, true};
        grid[4][7] = {1, 2, 3, true};
        // The colours may take more than one page, and each page has to be run for the whole grid
        // to be sent.
        for (auto& page :
             sdk->lightingController().setLightingCustom(enums::LightingArea::Keyboard, grid))
            run(std::move(page));
    }

    LampKind lampOfMain() {
        return session->global().state().isDoubleLighting ? LampKind::DoubleLighting
                                                          : LampKind::SingleLighting;
    }

    QByteArray exportFile(config::Encryption encryption = config::Encryption::Encrypted) {
        return run(config::exportConfiguration(*session, kPassphrase, encryption));
    }

    config::ImportOutcome
    importFile(const QByteArray& bytes, config::KeyOrder order = config::KeyOrder::BySystem,
               config::Encryption encryption = config::Encryption::Encrypted) {
        // Local to this call, so callers cannot reach it to cancel the import.
        config::ImportControl control;
        return run(
            config::importConfiguration(*session, bytes, kPassphrase, control, encryption, order));
    }

    // The requests sent since the last call.
    std::vector<Bytes> takeRequests() {
        // Copied out before clearTraffic, which would otherwise discard them.
        std::vector<Bytes> requests = requestsTo(*keyboard());
        keyboard()->clearTraffic();
        return requests;
    }
};

// A document as JSON, changed by `edit`, encrypted into a file.
inline QByteArray fileOf(const QJsonObject& document) {
    return QJsonDocument(
               QJsonObject{{"data", QString::fromLatin1(config::encryptText(
                                        QJsonDocument(document).toJson(QJsonDocument::Compact),
                                        kPassphrase))}})
        .toJson();
}

// Undoes fileOf, so it expects an encrypted file. Decrypted text that is not JSON yields an empty
// object instead of an error.
inline QJsonObject documentOf(const QByteArray& file) {
    const QJsonObject outer = QJsonDocument::fromJson(file).object();
    return QJsonDocument::fromJson(
               config::decryptText(outer.value("data").toString().toLatin1(), kPassphrase))
        .object();
}

} // namespace vantrel::test

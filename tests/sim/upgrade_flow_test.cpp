// The virtual keyboard's boot loader: its image rule, and whole upgrades through the facade in
// virtual time, with the keyboard leaving the bus and coming back twice.

#include "keyboard_flow.h"
#include "protocol/error.h"
#include "sim/boot_loader_part.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::test {
namespace {

using sim::TrafficRecord;

// Checks the firmware image rule by itself, then sends whole and damaged images through the facade
// to a virtual keyboard. The fixture's KeyboardFlow holds the keyboard, the bus and the clock, and
// running a task through it drives that clock until the task is done. An upgrade is judged from
// several sides: the progress callback fills two lists, the keyboard's traffic log shows which
// requests arrived, and the version and run mode are read back afterwards. Lists and log keep
// growing over a test, so a second upgrade needs them cleared before they are checked.
constexpr sim::VersionBytes kNewVersion = {1, 0, 4, 0};

// Byte i is (i * 7 + 3) mod 256: 3, 10, 17 and so on, wrapping at i = 37 to 6. As 7 is odd the
// pattern repeats only after 256 bytes, so neighbouring chunks differ and a misplaced one changes
// the image.
Bytes payloadOf(std::size_t size) {
    Bytes payload(size);
    for (std::size_t i = 0; i < size; ++i)
        payload[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return payload;
}

TEST(FirmwareImageRule, AcceptsWhatItBuildsAndRejectsAnyDamage) {
    const Bytes image = sim::makeFirmwareImage(kNewVersion, payloadOf(100));
    // The rule adds 12 bytes to the payload: 100 + 12 = 112. The 11 bytes of the last damage below
    // are therefore one too few even for an empty payload.
    ASSERT_EQ(image.size(), 112u);
    EXPECT_EQ(sim::checkFirmwareImage(image), kNewVersion);
    // CRC-32 of "123456789" is the usual check value.
    EXPECT_EQ(sim::crc32(Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xCBF43926U);

    struct Damage {
        const char* name;
        std::function<void(Bytes&)> apply;
    };
    // The version row leaves payload and checksum alone, so it is refused only if the check covers
    // the version bytes too.
    const std::vector<Damage> damages = {
        {"payload byte flipped", [](Bytes& b) { b[50] ^= 0x01; }},
        {"version changed", [](Bytes& b) { b[6] = 9; }},
        {"checksum changed", [](Bytes& b) { b.back() ^= 0x80; }},
        {"magic wrong", [](Bytes& b) { b[0] = 'X'; }},
        {"truncated", [](Bytes& b) { b.pop_back(); }},
        {"too short for the rule", [](Bytes& b) { b.resize(11); }},
    };
    for (const auto& damage : damages) {
        // Each damage starts from a fresh copy; otherwise one left over from an earlier row could
        // hide that a later one goes unnoticed.
        Bytes broken = image;
        damage.apply(broken);
        EXPECT_FALSE(sim::checkFirmwareImage(broken).has_value()) << damage.name;
    }
}

class UpgradeFlow : public ::testing::Test {
protected:
    // The id is noted before any upgrade, to be compared once the keyboard has come back as a new
    // device.
    UpgradeFlow() : flow("vantrel75") { id = flow.sdk.deviceBase().id(); }

    // The callback writes to the fixture, so the task must end within the test. An image passed as
    // a temporary lives until the end of the full expression, which suffices when flow.run
    // finishes the task there.
    QCoro::Task<std::optional<bool>> upgrade(const Bytes& image) {
        return flow.sdk.systemController().upgrade(
            image, [this](const UpgradeProgress& progress, const std::string& status) {
                statuses.push_back(status);
                percentages.push_back(progress.percentage);
            });
    }

    // The upgrade class requests the keyboard received, as "8-1", "8-2"…
    std::vector<std::string> upgradeRequests() const {
        std::vector<std::string> list;
        for (const auto& record : flow.keyboard->traffic())
            if (record.direction == TrafficRecord::Direction::ToKeyboard && record.data[0] == 8)
                list.push_back("8-" + std::to_string(record.data[1]));
        return list;
    }

    // Looks through everything since the last clearTraffic(), so a request from an earlier upgrade
    // counts too.
    bool sawRequest(int commandClass, int command) const {
        for (const auto& record : flow.keyboard->traffic())
            if (record.direction == TrafficRecord::Direction::ToKeyboard &&
                record.data[0] == commandClass && record.data[1] == command)
                return true;
        return false;
    }

    KeyboardFlow flow;
    QString id;
    std::vector<std::string> statuses;
    std::vector<int> percentages;
};

TEST_F(UpgradeFlow, NewFirmwareIsRunningAfterBothReEnumerations) {
    const HidDevicePtr application = flow.backend.deviceOf(*flow.keyboard);
    const Bytes image = sim::makeFirmwareImage(kNewVersion, payloadOf(300)); // 312 bytes
    std::vector<HidDevicePtr> joined;
    // Connected after the keyboard's first join, so the list holds only the devices that come back
    // during the upgrade.
    QObject::connect(&flow.backend, &HidBackend::deviceConnected,
                     [&](const HidDevicePtr& device) { joined.push_back(device); });

    const auto result = flow.run(upgrade(image));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);

    // 312 bytes are six chunks.
    EXPECT_EQ(upgradeRequests(), (std::vector<std::string>{"8-1", "8-2", "8-2", "8-2", "8-2", "8-2",
                                                           "8-2", "8-3", "8-4"}));
    // The first four entries belong to the steps before the chunks. A chunk carries 56 bytes and
    // percentages are rounded down: 56 of 312 is 17.9, giving 17, and 280 of 312 gives 89; the
    // last 32 bytes make it 100.
    EXPECT_EQ(std::vector<int>(percentages.begin() + 4, percentages.begin() + 10),
              (std::vector<int>{17, 35, 53, 71, 89, 100}));
    EXPECT_EQ(statuses.back(), "AfterToAppDelay");

    // Once as the boot loader, once as the application: new device objects, the same id.
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_NE(joined[0], application);
    EXPECT_NE(joined[1], joined[0]);
    EXPECT_EQ(flow.sdk.deviceBase().hidService().device(), joined[1]);
    EXPECT_EQ(flow.sdk.deviceBase().id(), id);
    EXPECT_EQ(joined[1]->linkId, id);

    const DeviceIdentity identity = flow.run(flow.sdk.deviceController().getDevicesInfo());
    EXPECT_EQ(identity.appVersion, "1.0.4.0");
    EXPECT_EQ(identity.runModeVersion, 0);
}

TEST_F(UpgradeFlow, BrokenImageLeavesTheKeyboardInItsBootLoaderAndARetryFinishesTheJob) {
    Bytes broken = sim::makeFirmwareImage(kNewVersion, payloadOf(80));
    // Byte 20 lies in the payload and the length stays the same, so the damage shows only when the
    // keyboard checks the complete image.
    broken[20] ^= 0xFF;
    EXPECT_EQ(failureOf(flow.clock, upgrade(broken)), "Vali Failed");
    // In a good run 8-4 follows the check made by 8-3. It must not be sent after a failed check,
    // so the keyboard stays in its boot loader.
    EXPECT_FALSE(sawRequest(8, 4));
    EXPECT_EQ(flow.keyboard->state().runMode, sim::kRunModeBootLoader);
    EXPECT_FALSE(flow.sdk.deviceBase().monitor().isUpgrading());
    EXPECT_TRUE(flow.run(flow.sdk.deviceController().getDevicesInfo()).isBootLoader());

    // Started again from the boot loader: no AppToBoot this time.
    flow.keyboard->clearTraffic();
    statuses.clear();
    const auto result = flow.run(upgrade(sim::makeFirmwareImage(kNewVersion, payloadOf(80))));
    EXPECT_EQ(result, std::optional<bool>(true));
    // This depends on the cleared log: the first attempt started from the application and did send
    // 8-1.
    EXPECT_FALSE(sawRequest(8, 1));
    EXPECT_TRUE(sawRequest(8, 4));
    EXPECT_EQ(flow.run(flow.sdk.deviceController().getDevicesInfo()).appVersion, "1.0.4.0");
}

TEST_F(UpgradeFlow, BootLoaderKeepsChunksWhereTheyWereAddressed) {
    // Only the boot loader stores chunks; the application ignores them.
    finish(flow.clock, flow.sdk.systemController().getFlash({0, {1, 2, 3}}));
    auto* bootLoader = flow.keyboard->part<sim::BootLoaderPart>();
    ASSERT_NE(bootLoader, nullptr);
    EXPECT_TRUE(bootLoader->writtenImage().empty());

    // Set directly, so the keyboard changes its mode without leaving the bus and the open device
    // stays usable.
    flow.keyboard->state().runMode = sim::kRunModeBootLoader;
    finish(flow.clock, flow.sdk.systemController().getFlash({4, {9, 8}}));
    finish(flow.clock, flow.sdk.systemController().getFlash({0, {1, 2, 3}}));
    // The later address was written first, yet each chunk lies at its own: 1, 2, 3 at 0 to 2 and
    // 9, 8 at 4 and 5. Byte 3 was never written and reads 0xFF, like erased flash.
    EXPECT_EQ(bootLoader->writtenImage(), (Bytes{1, 2, 3, 0xFF, 9, 8}));
    // Six bytes are fewer than the 12 an image needs at least, so the check answers false.
    EXPECT_FALSE(finish(flow.clock, flow.sdk.systemController().getValiDate()));
}

} // namespace
} // namespace vantrel::test

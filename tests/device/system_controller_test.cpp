// The firmware upgrade procedure against a scripted keyboard that re-enumerates the way the real
// one does: every switch between application and boot loader unplugs the device object and plugs
// a new one in a moment later.

#include "device/link_fixture.h"
#include "protocol/error.h"
#include "protocol/upgrade_records.h"
#include "support/bytes.h"

#include <numeric>
#include <string>
#include <vector>

namespace vantrel::test {
namespace {

// Runs the firmware upgrade in virtual time against UpgradableKeyboard, which takes over the
// answers of the fixture's connected device and logs each frame with its time and plug-in number.
// A switch command is answered first; only then does the device leave and a new object arrive, so
// the upgrade has to find the keyboard again to go on. The progress callback stores Steps and the
// USB subscription stores change events, which the tests compare with the logged frames.
// makeKeyboard() has to come before upgrade(), because it installs the answers; the last two tests
// do without it.
constexpr int kApplication = 0;
constexpr int kBootLoader = 255;
constexpr qint64 kAnswerDelay = 2;
constexpr qint64 kLeaveAfter = 10; // after the answer to a switch
// A switch written at time t takes the device away at t + 2 + 10 = t + 12 and brings the new one
// in at t + 512, well inside the 6000 ms the procedure waits by default.
constexpr qint64 kAway = 500;      // between leaving and coming back

// The object number is the index into UpgradableKeyboard::objects(), so a frame that went to the
// wrong plug-in of the keyboard can be told from one that went to the right one.
struct Write {
    qint64 time;
    int object; // which plug-in of the keyboard received it (0 = the first)
    Bytes data;
};

// The keyboard's side of the upgrade. Answers the identity with its run mode, echoes the
// upgrade messages, answers the validation with `valid`, and re-enumerates on the switches.
class UpgradableKeyboard {
public:
    // The callbacks handed to the devices and to the clock capture this, so the object must stay
    // at one address; makeKeyboard() holds it through a unique_ptr.
    UpgradableKeyboard(VirtualClock& clock, FakeBackend& backend,
                       std::shared_ptr<FakeHidDevice> first, int runMode)
        : m_clock(clock), m_backend(backend), m_runMode(runMode) {
        adopt(std::move(first));
    }

    // Becomes byte 2 of the 8-3 answer: 1 accepts the image, 0 rejects it.
    bool valid = true;
    // When false, 8-1 is still echoed as if it had worked, but the device stays plugged in with
    // its old run mode.
    bool obeysAppToBoot = true;
    // When false, the device leaves after 8-1 and no new one arrives; m_runMode then keeps its
    // value from before the switch.
    bool comesBackAsBootLoader = true;
    bool comesBackAsApplication = true;
    // A flash write at this offset gets no answer (the keyboard hangs).
    std::optional<std::uint32_t> silentAtAddress;

    const std::vector<Write>& writes() const { return m_writes; }
    const std::vector<std::shared_ptr<FakeHidDevice>>& objects() const { return m_objects; }
    int runMode() const { return m_runMode; }

    // The first two bytes of every write, in order: "01 02", "08 01"…
    std::vector<std::string> commands() const {
        // The numbers are decimal and not padded: a frame starting with the bytes 8 and 1 is
        // listed as "8-1", and the tests compare with that form.
        std::vector<std::string> list;
        for (const auto& w : m_writes)
            list.push_back(std::to_string(w.data[0]) + "-" + std::to_string(w.data[1]));
        return list;
    }

private:
    void adopt(std::shared_ptr<FakeHidDevice> device) {
        // Taken before the push_back below, so it equals the device's index in m_objects: 0 for
        // the first, 1 for the one that arrives after the first switch.
        const int object = static_cast<int>(m_objects.size());
        device->answerWith([this, object](const Bytes& written) {
            // Logged before the answer is chosen, so a frame that gets no answer is in the list
            // too.
            m_writes.push_back({m_clock.nowMs(), object, written});
            return answer(written);
        });
        m_objects.push_back(std::move(device));
    }

    std::vector<ScriptedAnswer> answer(const Bytes& w) {
        Bytes reply = w;
        if (w[0] == 1 && w[1] == 2) {
            // The run mode is byte 16, the last one given here. It is read when the request comes
            // in, so the same request yields 0 before the switch and 255 once the boot loader is
            // back.
            reply = reportOf({1, 2, 1, 1, 0, 0x38, 0, 1, 1, 0, 3, 2, 1, 0, 0, 0, m_runMode});
        } else if (w[0] == 8 && w[1] == 1) {
            // A keyboard already in the boot loader echoes the command but does not leave.
            if (obeysAppToBoot && m_runMode != kBootLoader)
                reenumerate(kBootLoader, comesBackAsBootLoader);
        } else if (w[0] == 8 && w[1] == 2) {
            const std::uint32_t address = fromLe32(w[2], w[3], w[4], w[5]);
            // An empty optional equals no address, so by default every chunk is echoed. Returning
            // an empty list means silence, not an empty report.
            if (silentAtAddress == address)
                return {};
        } else if (w[0] == 8 && w[1] == 3) {
            reply = reportOf({8, 3, valid ? 1 : 0});
        } else if (w[0] == 8 && w[1] == 4) {
            reenumerate(kApplication, comesBackAsApplication);
        }
        return {{reply, kAnswerDelay}};
    }

    void reenumerate(int runMode, bool comesBack) {
        auto current = m_objects.back();
        // Scheduled instead of done at once: the echo is due after 2 ms and the unplug after 12
        // ms, so the sender has its answer while the device is still there. The captured shared
        // pointer fixes which device leaves.
        m_clock.schedule(kAnswerDelay + kLeaveAfter, [this, current, runMode, comesBack] {
            m_backend.unplug(current);
            if (!comesBack)
                return;
            m_clock.schedule(kAway, [this, runMode] {
                // The run mode changes only on the return, and before adopt(), so the first
                // identity request to the new object already sees it.
                m_runMode = runMode;
                adopt(m_backend.plugKeyboard());
            });
        });
    }

    VirtualClock& m_clock;
    FakeBackend& m_backend;
    int m_runMode;
    std::vector<std::shared_ptr<FakeHidDevice>> m_objects;
    std::vector<Write> m_writes;
};

// The monitor's flags are copied at the moment of the status, because they change during the run
// and are cleared by its end.
struct Step {
    std::string status;
    UpgradeProgress progress;
    bool isUpgrading;
    bool isUpgradingAfterBoot;
};

class UpgradeTest : public LinkTest {
protected:
    void SetUp() override {
        // Connecting comes before the subscription and before makeKeyboard(), so usbChanges and
        // the keyboard's log start with the upgrade itself.
        id = connect();
        sdk.deviceBase().events().usbChange.subscribe(
            [this](const UsbChangeEvent& event) { usbChanges.push_back(event); });
    }

    void makeKeyboard(int runMode = kApplication) {
        fake = std::make_unique<UpgradableKeyboard>(clock, backend, keyboard, runMode);
    }

    QCoro::Task<std::optional<bool>> upgrade(const Bytes& image) {
        return sdk.systemController().upgrade(
            image, [this](const UpgradeProgress& progress, const std::string& status) {
                const DeviceMonitor& monitor = sdk.deviceBase().monitor();
                steps.push_back(
                    {status, progress, monitor.isUpgrading(), monitor.isUpgradingAfterBoot()});
            });
    }

    std::vector<std::string> statuses() const {
        std::vector<std::string> list;
        for (const auto& step : steps)
            list.push_back(step.status);
        return list;
    }

    // The result points into the keyboard's own list, so it is good only until the next write is
    // logged; nullptr means the command was not sent.
    const Write* firstWrite(int commandClass, int command) const {
        for (const auto& w : fake->writes())
            if (w.data[0] == commandClass && w.data[1] == command)
                return &w;
        return nullptr;
    }

    static Bytes imageOf(std::size_t size) {
        Bytes image(size);
        // Byte i holds i + 1, wrapping at 256. No value repeats in the images used here (200 bytes
        // at most), so a chunk cut at a wrong offset does not compare equal.
        std::iota(image.begin(), image.end(), std::uint8_t{1});
        return image;
    }

    QString id;
    std::unique_ptr<UpgradableKeyboard> fake;
    std::vector<Step> steps;
    std::vector<UsbChangeEvent> usbChanges;
};

TEST_F(UpgradeTest, EmptyImageIsRefusedBeforeAnythingIsSent) {
    makeKeyboard();
    const auto error = errorOf(clock, upgrade(Bytes{}));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind(), ErrorKind::BadInput);
    EXPECT_TRUE(fake->writes().empty());
    EXPECT_FALSE(sdk.deviceBase().monitor().isUpgrading());
}

TEST_F(UpgradeTest, RunsTheWholeProcedureThroughBothReEnumerations) {
    makeKeyboard();
    const Bytes image = imageOf(120);
    const auto result = finish(clock, upgrade(image));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(*result);

    // Frame by frame: identity, switch, identity in the boot loader, three chunks, validation,
    // switch back.
    EXPECT_EQ(fake->commands(),
              (std::vector<std::string>{"1-2", "8-1", "1-2", "8-2", "8-2", "8-2", "8-3", "8-4"}));
    const auto& writes = fake->writes();
    EXPECT_EQ(writes[0].object, 0);
    EXPECT_EQ(writes[1].object, 0);
    for (std::size_t i = 2; i < writes.size(); ++i)
        EXPECT_EQ(writes[i].object, 1) << i; // the boot loader's device object
    // The boot loader is asked who it is only after the full boot delay.
    EXPECT_GE(writes[2].time - writes[1].time, 6000);
    // A chunk carries up to 56 bytes behind an 8-byte head: the command, the offset in bytes 2 to
    // 5 and the length in bytes 6 and 7. An image of 120 bytes therefore splits into 56 + 56 + 8.
    const std::vector<std::pair<std::uint32_t, std::size_t>> chunks = {{0, 56}, {56, 56}, {112, 8}};
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        // Frames 0 to 2 are the identity, the switch and the second identity, so the chunks start
        // at index 3.
        const Bytes& frame = writes[3 + i].data;
        EXPECT_EQ(fromLe32(frame[2], frame[3], frame[4], frame[5]), chunks[i].first);
        EXPECT_EQ(fromLe16(frame[6], frame[7]), chunks[i].second);
        EXPECT_EQ(Bytes(frame.begin() + 8, frame.begin() + 8 + chunks[i].second),
                  Bytes(image.begin() + chunks[i].first,
                        image.begin() + chunks[i].first + chunks[i].second));
    }

    // Statuses in order, with the progress and the monitor's flags at each.
    const std::vector<Step> expected = {
        {"beforeToBoot", {0, 120, 0}, true, false},
        {"afterToBoot", {0, 120, 0}, true, false},
        {"beforeToBootDelay", {0, 120, 0}, true, false},
        {"afterToBootDelay", {0, 120, 0}, true, false},
        {"isWriting", {56, 120, 46}, true, true},
        {"isWriting", {112, 120, 93}, true, true},
        {"isWriting", {120, 120, 100}, true, true},
        {"afterWrite", {100, 120, 100}, true, true},
        {"beforeToApp", {100, 120, 100}, true, false},
        {"AfterToApp", {100, 120, 100}, true, false},
        {"beforeToAppDelay", {100, 120, 100}, true, false},
        {"AfterToAppDelay", {100, 120, 100}, true, false},
    };
    // Percentages are cut, not rounded: 56 of 120 is 46.7 and counts as 46, 112 of 120 is 93.3 and
    // counts as 93. From afterWrite on, the first number is 100 too, not the 120 bytes written.
    // The size is asserted first because the loop indexes both lists.
    ASSERT_EQ(steps.size(), expected.size()) << ::testing::PrintToString(statuses());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].status);
        EXPECT_EQ(steps[i].status, expected[i].status);
        EXPECT_EQ(steps[i].progress, expected[i].progress);
        EXPECT_EQ(steps[i].isUpgrading, expected[i].isUpgrading);
        EXPECT_EQ(steps[i].isUpgradingAfterBoot, expected[i].isUpgradingAfterBoot);
    }
    EXPECT_FALSE(sdk.deviceBase().monitor().isUpgrading());

    // The keyboard left and came back twice; the link followed it under the same id.
    ASSERT_EQ(fake->objects().size(), 3u);
    EXPECT_EQ(sdk.deviceBase().id(), id);
    EXPECT_EQ(sdk.deviceBase().hidService().id(), id);
    // The service must hold the third object, not one of the two that were unplugged.
    EXPECT_EQ(sdk.deviceBase().hidService().device(), fake->objects().back());
    EXPECT_TRUE(fake->objects().back()->isOpen());
    for (const auto& object : fake->objects())
        EXPECT_EQ(object->linkId, id);
    std::vector<std::string> types;
    for (const auto& change : usbChanges)
        types.push_back(change.type.toStdString());
    EXPECT_EQ(types, (std::vector<std::string>{"isUpgrading_disconnect", "isUpgrading_connect",
                                               "isUpgrading_disconnect", "isUpgrading_connect"}));
    EXPECT_EQ(usbChanges[1].reconnect, true);
    EXPECT_EQ(usbChanges[1].updateFail, false); // back before the boot delay ended
    EXPECT_EQ(usbChanges[3].reconnect, true);

    // The application answers through the new object.
    const DeviceIdentity after = finish(clock, sdk.deviceController().getDevicesInfo());
    EXPECT_EQ(after.runModeVersion, kApplication);
}

TEST_F(UpgradeTest, KeyboardAlreadyInTheBootLoaderGetsNoAppToBootButTheSameWait) {
    makeKeyboard(kBootLoader);
    const auto result = finish(clock, upgrade(imageOf(10)));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(fake->commands(), (std::vector<std::string>{"1-2", "1-2", "8-2", "8-3", "8-4"}));
    // Without an 8-1 in between, the boot delay lies between the two identity requests, frames 0
    // and 1.
    EXPECT_GE(fake->writes()[1].time - fake->writes()[0].time, 6000);
    // The statuses begin with beforeToBoot even though no switch is sent in this case.
    EXPECT_EQ(statuses().front(), "beforeToBoot");
    EXPECT_EQ(statuses().back(), "AfterToAppDelay");
}

TEST_F(UpgradeTest, RejectedImageFailsWithoutSwitchingBack) {
    makeKeyboard();
    fake->valid = false;
    // An image of 60 bytes makes two chunks, 56 + 4, and both are written before the validation
    // answers 0.
    EXPECT_EQ(failureOf(clock, upgrade(imageOf(60))), "Vali Failed");
    EXPECT_EQ(fake->commands().back(), "8-3");
    EXPECT_EQ(firstWrite(8, 4), nullptr);
    EXPECT_EQ(statuses().back(), "isWriting");
    EXPECT_FALSE(sdk.deviceBase().monitor().isUpgrading());
    EXPECT_EQ(fake->runMode(), kBootLoader); // left where it is
}

TEST_F(UpgradeTest, KeyboardThatStaysInTheApplicationIsNotWrittenTo) {
    makeKeyboard();
    fake->obeysAppToBoot = false;
    // The switch was echoed as usual, so it is the second identity, still with run mode 0, that
    // stops the procedure before the first chunk.
    EXPECT_EQ(failureOf(clock, upgrade(imageOf(60))), "Device is not in boot mode");
    EXPECT_EQ(fake->commands(), (std::vector<std::string>{"1-2", "8-1", "1-2"}));
    EXPECT_FALSE(sdk.deviceBase().monitor().isUpgrading());
}

TEST_F(UpgradeTest, BootLoaderMissingAfterTheSwitchYieldsNothing) {
    makeKeyboard();
    fake->comesBackAsBootLoader = false;
    const auto result = finish(clock, upgrade(imageOf(30)));
    // An empty optional is an outcome of its own, next to true and an error: the device did not
    // return, and nothing is thrown.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(statuses().back(), "noDevice");
    EXPECT_EQ(steps.back().progress, (UpgradeProgress{0, 30, 0}));
    EXPECT_EQ(firstWrite(8, 2), nullptr);
    EXPECT_FALSE(sdk.deviceBase().monitor().isUpgrading());
}

TEST_F(UpgradeTest, ApplicationMissingAfterTheReturnYieldsNothing) {
    makeKeyboard();
    fake->comesBackAsApplication = false;
    const auto result = finish(clock, upgrade(imageOf(30)));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(statuses().back(), "APPNoDevice");
    // The missing device is reported after the delay has run out, not at the switch itself.
    EXPECT_EQ(statuses()[statuses().size() - 2], "AfterToAppDelay");
    EXPECT_FALSE(sdk.deviceBase().monitor().isUpgrading());
}

TEST_F(UpgradeTest, ChunkWithoutAnswerEndsTheUpgradeWithTheTimeout) {
    makeKeyboard();
    // Offset 56 is the second chunk, so the first one is confirmed and the progress stays at 56 of
    // 200.
    fake->silentAtAddress = 56;
    EXPECT_EQ(failureOf(clock, upgrade(imageOf(200))), failure::kTimeout);
    // The silent chunk was tried with the exchange's own retries and nothing came after it.
    const auto commands = fake->commands();
    EXPECT_EQ(commands.back(), "8-2");
    EXPECT_EQ(firstWrite(8, 3), nullptr);
    EXPECT_EQ(statuses().back(), "isWriting");
    EXPECT_EQ(steps.back().progress.current, 56u);
    EXPECT_FALSE(sdk.deviceBase().monitor().isUpgrading());
}

TEST_F(UpgradeTest, DelaysAreParameters) {
    makeKeyboard();
    const auto outcome =
        watch(sdk.systemController().upgrade(imageOf(10), {}, UpgradeDelays{1000, 700}));
    const qint64 start = clock.nowMs();
    // Steps the clock by hand until the upgrade is done or advanceToNext() returns false; the
    // assertion below tells the two apart.
    while (!outcome->done && clock.advanceToNext()) {
    }
    ASSERT_TRUE(outcome->done);
    ASSERT_FALSE(outcome->error);
    EXPECT_EQ(outcome->value, std::optional<bool>(true));
    // Both shortened delays still leave room for the keyboard's return after 512 ms. Together with
    // the answers, 1000 + 700 stays below 3000, which one default wait of 6000 would exceed.
    EXPECT_LT(clock.nowMs() - start, 3000);
    EXPECT_GE(fake->writes()[2].time - fake->writes()[1].time, 1000);
}

TEST_F(UpgradeTest, ResetUpgradeStatusClearsBothFlags) {
    DeviceMonitor& monitor = sdk.deviceBase().monitor();
    monitor.setUpgrading(true);
    monitor.setUpgradingAfterBoot(true);
    sdk.systemController().resetUpgradeStatus();
    EXPECT_FALSE(monitor.isUpgrading());
    EXPECT_FALSE(monitor.isUpgradingAfterBoot());
}

TEST_F(UpgradeTest, SwitchesAloneSendOneFrameEach) {
    // A plain echo on the fixture's device: nothing is unplugged, so both switches reach the same
    // object and can be counted there.
    keyboard->answerWith([](const Bytes& w) { return std::vector<ScriptedAnswer>{{w, 1}}; });
    finish(clock, sdk.systemController().appToBoot());
    finish(clock, sdk.systemController().bootToApp());
    // Exactly two frames also means that neither call asks for the identity first.
    ASSERT_EQ(keyboard->writes().size(), 2u);
    EXPECT_EQ(keyboard->writes()[0].data, reportOf({8, 1}));
    EXPECT_EQ(keyboard->writes()[1].data, reportOf({8, 4}));
}

} // namespace
} // namespace vantrel::test

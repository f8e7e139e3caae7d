// The update page's flow over the virtual keyboard in virtual time: the checks before a flash, a
// whole online update through the local fake vendor service, the dialog after a keyboard that
// did not come back, and a flash cut by unplugging the keyboard at each stage, then finished by
// a second one.

#include "features/firmware/firmware_update.h"
#include "features/webservice/web_service_client.h"
#include "protocol/upgrade_protocol.h"
#include "sim/boot_loader_part.h"
#include "store_bench.h"
#include "tools/sim/fake_vendor_service.h"
#include "webservice/network_wait.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;
using firmware::FirmwareUpdate;
using firmware::FlashStop;
using firmware::UpdateWay;

namespace {

constexpr sim::VersionBytes kNewVersion = {1, 0, 4, 0};
// Time for a keyboard unplugged by the test to come back.
constexpr qint64 kAwayMs = 500;

// Makes an image of the given payload plus 12 bytes added by makeFirmwareImage, so 100 bytes give
// 112. The payload is a fixed pattern that wraps at 256: byte 0 is 5, and byte 23 is 253 + 5 =
// 258, stored as 2.
Bytes imageOf(std::size_t payloadBytes) {
    Bytes payload(payloadBytes);
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<std::uint8_t>(i * 11 + 5);
    return sim::makeFirmwareImage(kNewVersion, payload);
}

class FirmwareFlow : public ::testing::Test {
protected:
    // The models are a parameter so that derived fixtures can run the same flow through a
    // receiver, in a boot loader or with two keyboards.
    explicit FirmwareFlow(const std::vector<sim::Model>& models = {sim::modelByName("vantrel75")})
        : bench(models) {}

    void SetUp() override {
        ASSERT_TRUE(bench.connectAndOpen());
        // Built after the connection, so each test starts with the keyboard's data loaded. The
        // signals are recorded from the very start of the flow.
        flow = std::make_unique<FirmwareUpdate>(*bench.session, bench.clock);
        QObject::connect(flow.get(), &FirmwareUpdate::statusReported,
                         [this](const QString& status, int shown) {
                             statuses << status;
                             shownProgress.push_back(shown);
                         });
        QObject::connect(flow.get(), &FirmwareUpdate::notice,
                         [this](const firmware::UpdateNotice& n) {
                             // A notice with a key is recorded by that key, one without by its
                             // plain text. Tests can therefore compare exact keys, and a failure's
                             // own wording still shows up in the list.
                             notices << (n.key.isEmpty() ? n.text : n.key);
                         });
        QObject::connect(flow.get(), &FirmwareUpdate::authorisationNeeded,
                         [this](firmware::Authorisation which) { dialogs.push_back(which); });
    }

    QString writeFile(const QString& name, const Bytes& bytes) {
        const QString path = files.filePath(name);
        QFile file(path);
        // Opening for writing creates the file even when there are no bytes to write, which is how
        // the empty image comes about.
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path;
    }
    void chooseLocal(const Bytes& image) {
        ASSERT_TRUE(flow->setWay(UpdateWay::Local));
        ASSERT_TRUE(flow->chooseLocalFile(writeFile("image.bin", image)));
    }
    // The upgrade class requests the keyboard received since the traffic was cleared.
    int upgradeRequests(int command) {
        // The first byte, 8, is the upgrade class and the second the command. In these tests 1 is
        // the switch to the boot loader, 2 carries one chunk of the image, and 4 is sent once by
        // each flash that completes.
        int count = 0;
        for (const Bytes& request : requestsTo(*bench.keyboard()))
            count += request[0] == 8 && request[1] == command ? 1 : 0;
        return count;
    }
    // Asks the keyboard itself over the wire, so it shows what is running now and not what the
    // stores remember from their last load.
    DeviceIdentity identity() { return bench.run(bench.sdk->deviceController().getDevicesInfo()); }
    // Equal neighbours pass, since several statuses may share one percentage. The index in the
    // message leads to the matching entry in statuses.
    void expectNeverDecreasing() const {
        for (std::size_t i = 1; i < shownProgress.size(); ++i)
            EXPECT_GE(shownProgress[i], shownProgress[i - 1]) << "at status " << i;
    }

    StoreBench bench;
    // Declared after the bench and so destroyed before it, because the flow was built from the
    // bench's session and clock.
    std::unique_ptr<FirmwareUpdate> flow;
    QTemporaryDir files;
    QStringList statuses;
    std::vector<int> shownProgress;
    QStringList notices;
    std::vector<firmware::Authorisation> dialogs;
};

TEST(FirmwareChecks, FileNamesAndSizes) {
    using firmware::Refusal;
    struct Row {
        const char* name;
        std::uint64_t bytes;
        std::optional<Refusal> refusal;
    };
    // The ending is compared without regard to case, and only the last one counts, so fw.bin.txt
    // is refused. The size limit itself is still allowed; one byte more is not.
    const std::vector<Row> rows = {
        {"fw.bin", 1536, std::nullopt},
        {"FW.BIN", 1536, std::nullopt},
        {"fw.hex", 1536, Refusal::NotBin},
        {"fw.bin.txt", 1536, Refusal::NotBin},
        {"fw.bin", 0, Refusal::Empty},
        {"fw.bin", firmware::kMaxFirmwareBytes, std::nullopt},
        {"fw.bin", firmware::kMaxFirmwareBytes + 1, Refusal::TooLarge},
    };
    for (const auto& row : rows)
        EXPECT_EQ(firmware::checkImageFile(QString::fromLatin1(row.name), row.bytes), row.refusal)
            << row.name << " " << row.bytes;

    // Units step at 1024, so 1000 stays in bytes. At most two decimals are kept and trailing zeros
    // dropped: 1234567 / 1048576 is 1.177, shown as 1.18. GB is the largest unit, so 3 * 2^40
    // bytes become 3072 GB.
    const std::vector<std::pair<std::uint64_t, const char*>> sizes = {
        {0, "0 B"},           {1000, "1000 B"},      {1024, "1 KB"},          {1536, "1.5 KB"},
        {1234567, "1.18 MB"}, {1024 * 1024, "1 MB"}, {3ULL << 40, "3072 GB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(firmware::fileSizeText(bytes), QString::fromLatin1(text)) << bytes;

    // Either sign is enough: the receiver's usage page, or a value of 1 beside a wired page. A
    // missing value on a wired page counts as not on the receiver.
    EXPECT_TRUE(firmware::isOnReceiver(kReceiverUsagePage, std::nullopt));
    EXPECT_TRUE(firmware::isOnReceiver(kWiredUsagePage, 1));
    EXPECT_FALSE(firmware::isOnReceiver(kWiredUsagePage, 0));
    EXPECT_FALSE(firmware::isOnReceiver(kWiredUsagePage, std::nullopt));
}

TEST_F(FirmwareFlow, RefusedFilesKeepThePreviousChoice) {
    chooseLocal(imageOf(100));
    const QString chosen = flow->selected()->name;
    EXPECT_EQ(flow->selected()->size, 112u);
    EXPECT_FALSE(flow->chooseLocalFile(writeFile("fw.hex", imageOf(100))));
    EXPECT_FALSE(flow->chooseLocalFile(writeFile("empty.bin", {})));
    // The upper-case ending passes the name check, so this file is refused for its size alone, one
    // byte over the limit.
    EXPECT_FALSE(
        flow->chooseLocalFile(writeFile("big.BIN", Bytes(firmware::kMaxFirmwareBytes + 1))));
    ASSERT_TRUE(flow->selected().has_value());
    EXPECT_EQ(flow->selected()->name, chosen);
    EXPECT_EQ(flow->selected()->size, 112u);
    // One notice for each refusal, in the order of the attempts. The accepted files before and
    // after must not add any.
    EXPECT_EQ(notices, (QStringList{"messages.updateSelectBin", "messages.updateImageEmpty",
                                    "messages.updateImageTooLarge"}));
    EXPECT_TRUE(flow->chooseLocalFile(writeFile("FW.BIN", imageOf(10))));
    EXPECT_EQ(flow->selected()->name, "FW.BIN");
}

TEST_F(FirmwareFlow, StartWithoutAFileSaysSoAndSendsNothing) {
    ASSERT_TRUE(flow->setWay(UpdateWay::Local));
    bench.keyboard()->clearTraffic();
    bench.run(flow->start());
    EXPECT_EQ(notices, QStringList{"messages.updateSelectFileFirst"});
    EXPECT_FALSE(flow->updating());
    EXPECT_TRUE(requestsTo(*bench.keyboard()).empty());
}

class FirmwareFlowThroughReceiver : public FirmwareFlow {
protected:
    FirmwareFlowThroughReceiver() : FirmwareFlow({throughReceiver(sim::modelByName("vantrel75"))}) {}
};

TEST_F(FirmwareFlowThroughReceiver, NoFlashThroughTheReceiver) {
    chooseLocal(imageOf(100));
    EXPECT_TRUE(flow->onReceiver());
    EXPECT_FALSE(flow->canStart());
    bench.keyboard()->clearTraffic();
    // Started although canStart is false, because start has to refuse by itself and must not rely
    // on a disabled button.
    bench.run(flow->start());
    EXPECT_EQ(notices, QStringList{"messages.updateOnReceiver"});
    EXPECT_EQ(upgradeRequests(1), 0);
    EXPECT_FALSE(bench.session->device().isUpdate());
}

class FirmwareFlowInBootLoader : public FirmwareFlow {
protected:
    FirmwareFlowInBootLoader() : FirmwareFlow({inBootLoader(sim::modelByName("vantrel75"))}) {}
};

// The keyboard is in its boot loader from the beginning, so the flash leaves out the switch and
// goes straight to writing. The load that follows the return must also enable the menu entries
// again.
TEST_F(FirmwareFlowInBootLoader, TheUpdateIsOfferedAtOnceAndBringsTheKeyboardBack) {
    EXPECT_TRUE(flow->isBootLoader());
    const ConfigStore& config = bench.session->config();
    EXPECT_EQ(config.activeMenu(), "update");
    EXPECT_TRUE(config.isDisabled("performance"));

    chooseLocal(imageOf(200));
    bench.keyboard()->clearTraffic();
    bench.run(flow->start());
    EXPECT_EQ(upgradeRequests(1), 0) << "no switch to a boot loader already running";
    EXPECT_EQ(upgradeRequests(4), 1);
    EXPECT_EQ(identity().appVersion, "1.0.4.0");
    EXPECT_FALSE(identity().isBootLoader());
    EXPECT_FALSE(config.isDisabled("performance"));
}

// The whole online way: the check finds the fake service's image, the flash follows the keyboard
// into its boot loader and back, and the page ends reset with the new firmware loaded.
class OnlineFirmwareFlow : public FirmwareFlow {
protected:
    using FirmwareFlow::FirmwareFlow;
    // The order matters: the client needs the address of a service that is already listening, and
    // the session gets the client before the base fixture connects the keyboard.
    void SetUp() override {
        ASSERT_NE(service.listenLocally(), 0);
        client = std::make_unique<webservice::WebServiceClient>(
            webservice::WebServiceSettings{service.address(), {}}, bench.clock);
        bench.session->useWebService(client.get());
        FirmwareFlow::SetUp();
    }
    // The session holds a plain pointer to the client. The client belongs to this derived fixture
    // and is destroyed before the bench in the base, so the session has to let go of it first.
    void TearDown() override { bench.session->useWebService(nullptr); }

    sim::FakeVendorService service;
    std::unique_ptr<webservice::WebServiceClient> client;
};

TEST_F(OnlineFirmwareFlow, AWholeOnlineUpdateWithBothReEnumerations) {
    // The check talks to the local service over a real socket, so it is awaited with overNetwork.
    // The flash below is run with bench.run in virtual time.
    overNetwork(bench.session->onlineUpdate().handleOnlineUpdate());
    EXPECT_TRUE(bench.session->device().hasNewVersion());
    flow->open();
    ASSERT_EQ(flow->way(), UpdateWay::Online);
    ASSERT_TRUE(flow->selected().has_value());
    EXPECT_EQ(flow->selected()->version, "v1.0.9.0");
    ASSERT_TRUE(flow->canStart());
    // The flash itself runs in virtual time; the service is not needed any more.
    bench.session->useWebService(nullptr);

    int joined = 0;
    // Connected only now, so the keyboard's first arrival is not counted and the two expected
    // below belong to the flash.
    QObject::connect(&bench.backend, &HidBackend::deviceConnected, [&] { ++joined; });
    bench.keyboard()->clearTraffic();
    bench.run(flow->start());

    EXPECT_EQ(joined, 2) << "once as the boot loader, once as the application";
    EXPECT_EQ(upgradeRequests(1), 1);
    EXPECT_EQ(upgradeRequests(4), 1);
    EXPECT_EQ(statuses.last(), "AfterToAppDelay");
    EXPECT_TRUE(statuses.contains("isWriting"));
    expectNeverDecreasing();
    // The progress reported with the last status is 100. The displayed progress checked further
    // down is 0, because the page has been reset by then.
    EXPECT_EQ(shownProgress.back(), 100);
    EXPECT_EQ(identity().appVersion, sim::FakeVendorService::kOfferedVersion);
    EXPECT_EQ(bench.session->device().info()->appVersion, sim::FakeVendorService::kOfferedVersion);
    EXPECT_TRUE(notices.contains("messages.updateSuccess"));
    // Reset after the pause, with the dot gone and the calibration prompt asked for.
    EXPECT_FALSE(flow->updating());
    EXPECT_EQ(flow->displayProgress(), 0);
    EXPECT_FALSE(bench.session->device().isUpdate());
    EXPECT_FALSE(bench.session->device().hasNewVersion());
    EXPECT_TRUE(bench.session->config().isCalibrationDialog());
    EXPECT_FALSE(flow->lastStop().has_value());
}

TEST_F(OnlineFirmwareFlow, TheSameVersionAsInstalledShowsNoDot) {
    service.script("/api/v1/getKeyboardFirmware", 200,
                   R"({"code":200,"data":{"name":"Vantrel 75","firmware":{"firmware_name":"a.bin",)"
                   R"("firmware_version":"v1.0.3.2","firmware_file":"/files/a.bin"}}})");
    overNetwork(bench.session->onlineUpdate().handleOnlineUpdate(OnlineUpdate::Image::Skip));
    // The offer itself is still kept when the versions match. Only the mark for a new version
    // stays off.
    EXPECT_TRUE(bench.session->onlineUpdate().resBin().has_value());
    EXPECT_FALSE(bench.session->device().hasNewVersion());
}

// What a check offered belongs to the keyboard it was asked about: a later check that fails, or
// a switch to another keyboard, leaves nothing of it to choose or to write.
class TwoKeyboardsOnline : public OnlineFirmwareFlow {
protected:
    TwoKeyboardsOnline()
        : OnlineFirmwareFlow({sim::modelByName("vantrel75"), sim::modelByName("vantrel108")}) {}
    // A server error stands for any check that fails. The earlier answer must be dropped and not
    // kept as the last good one.
    void failTheNextCheck() {
        service.script("/api/v1/getKeyboardFirmware", 500, "{}");
        overNetwork(bench.session->onlineUpdate().handleOnlineUpdate());
    }
};

TEST_F(TwoKeyboardsOnline, AFailedCheckLeavesNothingOfTheCheckBefore) {
    overNetwork(bench.session->onlineUpdate().handleOnlineUpdate());
    flow->open();
    ASSERT_TRUE(flow->selected().has_value());
    failTheNextCheck();
    EXPECT_FALSE(bench.session->onlineUpdate().resBin().has_value());
    EXPECT_TRUE(bench.session->onlineUpdate().binData().isEmpty());
    // The selected image was the one offered online, so it has to disappear together with the
    // offer and must not stay ready to be written.
    EXPECT_FALSE(flow->selected().has_value());
}

TEST_F(TwoKeyboardsOnline, AnotherKeyboardIsNeverOfferedTheFirstOnesFirmware) {
    overNetwork(bench.session->onlineUpdate().handleOnlineUpdate());
    flow->open();
    ASSERT_TRUE(flow->selected().has_value());
    QString other;
    // The other keyboard is found by its id and not by a fixed index, so the test does not depend
    // on which of the two was selected at connect.
    for (const DeviceRecord& record : bench.session->device().devices())
        if (record.id != bench.session->device().selectedId())
            other = record.id;
    ASSERT_TRUE(bench.run(bench.session->switchDevice(other)));
    EXPECT_FALSE(bench.session->onlineUpdate().resBin().has_value());
    EXPECT_FALSE(flow->selected().has_value());

    failTheNextCheck();
    // Without an offer there is nothing to choose online, so the way is refused. The start below
    // is made all the same, to show that it sends nothing of the upgrade class, whatever the
    // command.
    EXPECT_FALSE(flow->setWay(UpdateWay::Online));
    EXPECT_FALSE(flow->canStart());
    bench.keyboard(1)->clearTraffic();
    bench.run(flow->start());
    EXPECT_EQ(countOf(requestsTo(*bench.keyboard(1)), {8}), 0) << "nothing is flashed";
}

// A made-up image: the boot loader refuses it. The page says so and nothing else, lets another
// file be chosen, and a good image then brings the keyboard back.
TEST_F(FirmwareFlow, ARefusedImageCanBeReplacedByAGoodOne) {
    // Raw bytes without the wrapping that makeFirmwareImage adds. The file checks look only at
    // name and size, so the image is accepted as a choice and is turned down later by the boot
    // loader.
    Bytes madeUp(200);
    for (std::size_t i = 0; i < madeUp.size(); ++i)
        madeUp[i] = static_cast<std::uint8_t>(i * 7);
    chooseLocal(madeUp);
    bench.run(flow->start());
    ASSERT_TRUE(flow->failed());
    EXPECT_EQ(flow->lastStop(), FlashStop::Rejected);
    EXPECT_EQ(notices, QStringList{"messages.updateStopRejected"});
    EXPECT_FALSE(flow->busy());
    // The refusal leaves the keyboard in its boot loader. The second start must therefore work
    // from there, and it is what brings the application back.
    EXPECT_TRUE(identity().isBootLoader());

    EXPECT_TRUE(flow->chooseLocalFile(writeFile("good.bin", imageOf(300))));
    EXPECT_EQ(flow->selected()->name, "good.bin");
    bench.run(flow->start());
    EXPECT_FALSE(flow->failed());
    EXPECT_EQ(identity().appVersion, "1.0.4.0");
    EXPECT_FALSE(identity().isBootLoader());
}

// The backup before a flash fails: nothing is sent, the user is asked, and going on without the
// backup flashes.
TEST_F(FirmwareFlow, AFailedBackupAsksAndTheFlashCanGoOnWithoutIt) {
    chooseLocal(imageOf(300));
    int backups = 0;
    flow->setBeforeFlash([&backups]() -> QCoro::Task<QString> {
        ++backups;
        throw Error(ErrorKind::BadFile, "the backup folder cannot be made");
        // Not reached, yet needed: the co_return makes this lambda a coroutine, so the exception
        // above is stored in the returned task and surfaces when the flow awaits it, not at the
        // call.
        co_return QString();
    });
    QStringList asked;
    QObject::connect(flow.get(), &FirmwareUpdate::backupFailed,
                     [&asked](const QString& failure) { asked << failure; });
    bench.keyboard()->clearTraffic();
    bench.run(flow->start());
    EXPECT_EQ(asked, QStringList{"the backup folder cannot be made"});
    EXPECT_EQ(upgradeRequests(1), 0) << "nothing sent";
    EXPECT_FALSE(flow->updating());

    // Going on without the backup holds for this one flash. The counter stays at 1 here and rises
    // to 2 with the next ordinary start.
    bench.run(flow->startWithoutBackup());
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(identity().appVersion, "1.0.4.0");
    // The next start backs up again.
    bench.run(flow->start());
    EXPECT_EQ(backups, 2);
}

// A keyboard missing after the switch to its boot loader: the dialog opens, no failure is shown,
// and its confirm finds the keyboard and writes the image from the boot loader.
TEST_F(FirmwareFlow, NoDeviceDialogThenConfirmFinishesTheUpdate) {
    chooseLocal(imageOf(300));
    // This object is the context of the connection below, so destroying it ends the connection.
    // Otherwise the keyboard could be unplugged again by a later flash.
    auto unplugger = std::make_unique<QObject>();
    QObject::connect(flow.get(), &FirmwareUpdate::statusReported, unplugger.get(),
                     [this](const QString& status) {
                         if (status == "afterToBootDelay")
                             bench.keyboard()->unplug();
                     });
    bench.run(flow->start());
    ASSERT_EQ(dialogs, std::vector{firmware::Authorisation::NoDevice});
    EXPECT_EQ(flow->lastStop(), FlashStop::BeforeWriting);
    EXPECT_FALSE(flow->updating()) << "the page is reset while the dialog waits";
    // The page's own progress is reset, but the session still counts as updating. That is what
    // keeps the missing keyboard from sending the user back to the connect page while the dialog
    // is open.
    EXPECT_TRUE(bench.session->device().isUpdate());
    EXPECT_TRUE(notices.isEmpty());

    bool closed = false;
    QObject::connect(flow.get(), &FirmwareUpdate::authorisationDone, [&] { closed = true; });
    // Confirmed before the keyboard is back: the dialog stays.
    bench.run(flow->confirmAuthorisation(firmware::Authorisation::NoDevice));
    EXPECT_FALSE(closed);

    unplugger.reset();
    bench.keyboard()->replug(0);
    // Gives the keyboard's return time to be noticed, so the second confirm can find it, whereas
    // the first one found nothing and left the dialog open.
    bench.settle(kAwayMs);
    bench.keyboard()->clearTraffic();
    bench.run(flow->confirmAuthorisation(firmware::Authorisation::NoDevice));
    EXPECT_TRUE(closed);
    // The switch had already been sent before the keyboard vanished, and it came back in its boot
    // loader, so the confirm writes the image without switching again.
    EXPECT_EQ(upgradeRequests(1), 0);
    EXPECT_EQ(upgradeRequests(4), 1);
    EXPECT_EQ(identity().appVersion, "1.0.4.0");
    EXPECT_FALSE(bench.session->device().isUpdate());
}

// The keyboard is unplugged at one point of the flash and plugged in again half a second later.
struct Cut {
    const char* name;
    const char* status; // unplugged as this status is reported…
    int occurrence;     // …for the n-th time (-1: the last time, i.e. the last chunk)
    FlashStop stop;
    bool backInBootLoader;
};

class CutFlash : public FirmwareFlow, public ::testing::WithParamInterface<Cut> {};

TEST_P(CutFlash, SaysWhatHappenedAndASecondFlashFinishesTheJob) {
    const Cut& cut = GetParam();
    const Bytes image = imageOf(300); // 312 bytes: six chunks
    chooseLocal(image);
    int backups = 0;
    flow->setBeforeFlash([&backups]() -> QCoro::Task<QString> {
        ++backups;
        co_return QString();
    });
    const int chunks = int(upgradeProtocol::flashChunkCount(image.size()));
    // A negative occurrence stands for the last chunk. With 312 bytes in six chunks, -1 becomes 6,
    // the sixth isWriting status.
    const int occurrence = cut.occurrence < 0 ? chunks : cut.occurrence;
    int seen = 0;
    auto cutter = std::make_unique<QObject>();
    QObject::connect(flow.get(), &FirmwareUpdate::statusReported, cutter.get(),
                     [&](const QString& status) {
                         // The counter moves only when the status matches, because the left side
                         // is tested first. Equality makes the cut happen once, for example at the
                         // third isWriting and not at the fourth. The keyboard returns by itself
                         // after kAwayMs.
                         if (status == cut.status && ++seen == occurrence)
                             bench.keyboard()->replug(kAwayMs);
                     });
    bench.run(flow->start());

    EXPECT_TRUE(flow->failed());
    EXPECT_EQ(flow->lastStop(), cut.stop);
    // The failure's own text; the page adds what the stop means and what to do.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_FALSE(notices.back().isEmpty());
    EXPECT_TRUE(flow->canStart()) << "a failed flash can be started again";
    EXPECT_TRUE(bench.session->device().isUpdate()) << "the page stays while it is recovered";
    // The monitor must have left its upgrade state after the failure, or the keyboard's later
    // coming and going would still be treated as part of a flash.
    EXPECT_FALSE(bench.sdk->deviceBase().monitor().isUpgrading());

    // Twice the time away, one second in all, so the keyboard is surely plugged in again before
    // its run mode is looked at.
    bench.settle(2 * kAwayMs);
    EXPECT_TRUE(bench.keyboard()->isPluggedIn());
    EXPECT_EQ(bench.keyboard()->state().runMode == sim::kRunModeBootLoader, cut.backInBootLoader);

    // The second flash finds the keyboard again wherever it came back.
    cutter.reset();
    // Traffic, statuses and progress are emptied so that the counts below belong to the second
    // flash alone. The backup counter is kept and covers both.
    bench.keyboard()->clearTraffic();
    statuses.clear();
    shownProgress.clear();
    bench.run(flow->start());
    EXPECT_FALSE(flow->failed());
    EXPECT_FALSE(flow->lastStop().has_value());
    // The first flash made one backup in each case. The second adds another only if the keyboard
    // came back as the application, which is also the only case where it must be switched to the
    // boot loader again.
    EXPECT_EQ(backups, cut.backInBootLoader ? 1 : 2) << "no backup from a boot loader";
    EXPECT_EQ(upgradeRequests(1), cut.backInBootLoader ? 0 : 1);
    // The image is sent again from its first chunk, all six of them, even if the first attempt had
    // already written some or all of them.
    EXPECT_EQ(upgradeRequests(2), chunks);
    EXPECT_EQ(upgradeRequests(4), 1);
    expectNeverDecreasing();
    EXPECT_EQ(identity().appVersion, "1.0.4.0");
    EXPECT_FALSE(identity().isBootLoader());
    EXPECT_FALSE(bench.session->device().isUpdate());
}

// The cuts follow the order of a flash. Only the first falls before the switch to the boot loader,
// so only there does the keyboard return as the application. The last argument names each case
// after its Cut, and those names must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    FourPoints, CutFlash,
    ::testing::Values(
        Cut{"BeforeTheFirstChunk", "beforeToBoot", 1, FlashStop::BeforeWriting, false},
        Cut{"MidTransfer", "isWriting", 3, FlashStop::Writing, true},
        Cut{"BeforeValidation", "isWriting", -1, FlashStop::Validating, true},
        Cut{"ReturningToTheApplication", "beforeToApp", 1, FlashStop::Returning, true}),
    [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

} // namespace

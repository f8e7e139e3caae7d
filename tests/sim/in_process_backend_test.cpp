// The virtual keyboard through the in-process backend, in virtual time: answer timing, faults,
// traffic recording, and unplugging.

#include "device/inprocess/in_process_backend.h"
#include "protocol/error.h"
#include "sim_test_support.h"
#include "support/bytes.h"
#include "support/virtual_time.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using sim::TrafficRecord;
using test::bytesOf;
using test::hexOf;
using test::reportOf;

// Each report signalled by a listened-to device becomes one of these, so a test can move the clock
// first and then check stamp, id and bytes together. The bytes are copied out because the signal
// only lends its QByteArray by reference.
struct Received {
    qint64 time;
    quint8 reportId;
    Bytes data;
};

class InProcessKeyboard : public ::testing::Test {
protected:
    // The size is asserted before indexing, since a fatal failure here makes GoogleTest skip the
    // test body instead of running it with a null device.
    void SetUp() override {
        backend.startWatching();
        keyboard = backend.addKeyboard(sim::modelByName("vantrel75"));
        ASSERT_EQ(backend.presentDevices().size(), 1u);
        listenTo(backend.presentDevices()[0]);
        ASSERT_TRUE(device->open());
    }

    // Listening to a new device does not disconnect the previous one. Both append to the same
    // vector, so a late report from a replaced device would show up as an extra entry.
    void listenTo(HidDevicePtr d) {
        device = std::move(d);
        QObject::connect(device.get(), &HidDevice::inputReport,
                         [this](quint8 id, const QByteArray& data, qint64 time) {
                             received.push_back({time, id, Bytes(data.begin(), data.end())});
                         });
    }

    // Writes a request; the write completes at once, without the clock moving.
    void send(const std::string& hex, HidDevicePtr target = nullptr) {
        // The frame has to hold kFrameSize bytes even for a two-byte request such as "0101",
        // because the QByteArray below copies that many from it.
        const Bytes frame = reportOf(hex);
        auto outcome =
            test::watch((target ? target : device)
                            ->sendReport(0, QByteArray(reinterpret_cast<const char*>(frame.data()),
                                                       kFrameSize)));
        ASSERT_TRUE(outcome->done);
        // The write's failure is rethrown so that a test can expect it with EXPECT_THROW. The
        // assertion above would only leave this helper, not the calling test.
        if (outcome->error)
            std::rethrow_exception(outcome->error);
    }

    // The clock stands before the backend because members are built in declaration order and the
    // backend is constructed from it. It is also destroyed after the backend.
    VirtualClock clock;
    InProcessBackend backend{clock};
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    HidDevicePtr device;
    std::vector<Received> received;
};

TEST_F(InProcessKeyboard, AnswerArrivesAfterTheLatencyAndNeverInline) {
    keyboard->setLatency(30);
    send("0101");
    EXPECT_TRUE(received.empty());
    // One millisecond short of the latency: the request went out at 0, so the answer is due at 30
    // and must still be missing at 29.
    clock.advance(29);
    EXPECT_TRUE(received.empty());
    clock.advance(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].time, 30);
    EXPECT_EQ(received[0].reportId, 0);
    EXPECT_EQ(hexOf(received[0].data), hexOf(reportOf("010101010500")));
}

TEST_F(InProcessKeyboard, QuietRequestsAreRecordedButUnanswered) {
    // The requests at 0 and 5 use up the two quiet turns, so the one sent at 10 is the first to be
    // answered.
    keyboard->stayQuietFor(2);
    for (const char* request : {"0101", "0102", "0103"}) {
        send(request);
        clock.advance(5);
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(hexOf(Bytes(received[0].data.begin(), received[0].data.begin() + 2)), "01 03");

    const auto& traffic = keyboard->traffic();
    ASSERT_EQ(traffic.size(), 4u);
    // Three requests and one answer make four records. No latency is set, so the answer carries
    // the same time as its request, 10, and follows it in the list.
    const std::vector<std::pair<qint64, TrafficRecord::Direction>> expected = {
        {0, TrafficRecord::Direction::ToKeyboard},
        {5, TrafficRecord::Direction::ToKeyboard},
        {10, TrafficRecord::Direction::ToKeyboard},
        {10, TrafficRecord::Direction::FromKeyboard}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(traffic[i].timeMs, expected[i].first) << i;
        EXPECT_EQ(traffic[i].direction, expected[i].second) << i;
        EXPECT_EQ(traffic[i].data.size(), kFrameSize) << i;
    }
    // Record 1 is the unanswered "0102". Its second byte shows that the content of a quiet request
    // is kept, not just its time.
    EXPECT_EQ(traffic[1].data[1], 2);
}

TEST_F(InProcessKeyboard, LateAnswersComeAfterTheLatencyForTheGivenRequestsOnly) {
    keyboard->setLatency(10);
    // The extra delay adds to the latency and is spent on one request: the first answer is due at
    // 0 + 500 + 10 = 510, the second, asked at 510, at 520.
    keyboard->answerLate(500, 1);
    send("0101");
    clock.advance(509);
    EXPECT_TRUE(received.empty());
    clock.advance(1);
    send("0102");
    clock.advance(10);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].time, 510);
    EXPECT_EQ(received[1].time, 520);
    // The record states when each answer reached the program.
    EXPECT_EQ(keyboard->traffic()[1].timeMs, 510);
    EXPECT_EQ(keyboard->traffic()[3].timeMs, 520);
}

TEST_F(InProcessKeyboard, UnsolicitedReportsArriveAndAreMarked) {
    keyboard->sendUnsolicited(bytesOf("0a02"), 15);
    clock.advance(14);
    EXPECT_TRUE(received.empty());
    clock.advance(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(hexOf(received[0].data), hexOf(reportOf("0a02")));
    ASSERT_EQ(keyboard->traffic().size(), 1u);
    EXPECT_TRUE(keyboard->traffic()[0].unsolicited);
    EXPECT_EQ(keyboard->traffic()[0].direction, TrafficRecord::Direction::FromKeyboard);
    EXPECT_EQ(keyboard->traffic()[0].timeMs, 15);
}

TEST_F(InProcessKeyboard, ReportsReachTheProgramOnlyWhileOpen) {
    device->close();
    EXPECT_THROW(send("0101"), Error);
    // Sent while the device is closed, this report is dropped rather than queued. After reopening,
    // only the later report, with 2 in its second byte, may arrive.
    keyboard->sendUnsolicited(bytesOf("0a01"));
    clock.advance(1);
    EXPECT_TRUE(received.empty());

    ASSERT_TRUE(device->open());
    keyboard->sendUnsolicited(bytesOf("0a02"));
    clock.advance(1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].data[1], 2);
}

TEST_F(InProcessKeyboard, ReplugComesBackAsANewDeviceObject) {
    std::vector<HidDevicePtr> connected, disconnected;
    QObject::connect(&backend, &HidBackend::deviceConnected,
                     [&](HidDevicePtr d) { connected.push_back(d); });
    QObject::connect(&backend, &HidBackend::deviceDisconnected,
                     [&](HidDevicePtr d) { disconnected.push_back(d); });
    // This reference keeps the unplugged object alive, so its closed state, its error and its
    // refusal to write can be checked after the backend has let it go.
    const HidDevicePtr old = device;
    keyboard->setLatency(50);
    send("0101");
    clock.advance(10);
    keyboard->state().descriptor.productId = 0x3507; // e.g. a mode that changes the product id
    // The replug happens at 10 with the answer still due at 50. The keyboard is back at 10 + 100 =
    // 110, so the 99 ms step below passes the answer's due time but stops just before the return.
    keyboard->replug(100);

    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0], old);
    EXPECT_FALSE(old->isOpen());
    EXPECT_FALSE(old->open());
    EXPECT_FALSE(old->openError().isEmpty());
    EXPECT_THROW(send("0101", old), Error);
    EXPECT_TRUE(backend.presentDevices().empty());

    clock.advance(99);
    EXPECT_TRUE(received.empty()) << "the answer in flight is lost with the old object";
    EXPECT_TRUE(connected.empty());
    clock.advance(1);
    ASSERT_EQ(connected.size(), 1u);
    const HidDevicePtr fresh = connected[0];
    EXPECT_NE(fresh, old);
    EXPECT_EQ(backend.presentDevices(), std::vector<HidDevicePtr>{fresh});
    EXPECT_EQ(backend.deviceOf(*keyboard), fresh);
    EXPECT_EQ(old->info().path, "sim:vantrel75:1");
    // The trailing number keeps the paths of successive device objects apart. It is 2 here after a
    // replug, and also 2 in the next test for a second keyboard of another model.
    EXPECT_EQ(fresh->info().path, "sim:vantrel75:2");
    EXPECT_EQ(fresh->info().productId, 0x3507);

    listenTo(fresh);
    ASSERT_TRUE(fresh->open());
    send("0101");
    clock.advance(50);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].time, 160);
}

TEST(InProcessBackend, DescribesEachKeyboardAndAnnouncesOnlyWhenWatching) {
    VirtualClock clock;
    InProcessBackend backend(clock);
    std::vector<HidDevicePtr> connected;
    QObject::connect(&backend, &HidBackend::deviceConnected,
                     [&](HidDevicePtr d) { connected.push_back(d); });
    // Added before watching starts, this keyboard is never signalled, yet it still counts among
    // the keyboards and present devices checked below.
    backend.addKeyboard(sim::modelByName("vantrel75"));
    EXPECT_TRUE(connected.empty());
    backend.startWatching();
    auto second = backend.addKeyboard(sim::modelByName("vantrel108"));
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_EQ(backend.keyboards().size(), 2u);
    EXPECT_EQ(backend.keyboards()[1], second);

    const HidDeviceInfo info = connected[0]->info();
    EXPECT_EQ(info.vendorId, 7334);
    EXPECT_EQ(info.productId, 13574);
    EXPECT_EQ(info.productName, "Vantrel 108 ISO");
    EXPECT_EQ(info.serialNumber, QString::fromStdString(second->descriptor().serial));
    ASSERT_EQ(info.collections.size(), 1);
    EXPECT_EQ(info.collections[0].usagePage, 65456);
    EXPECT_EQ(info.collections[0].usage, 1);
    EXPECT_EQ(info.path, "sim:vantrel108:2");
    EXPECT_EQ(backend.presentDevices().size(), 2u);
}

TEST(InProcessBackend, ReportsAndTimersInFlightOutliveTheBackendHarmlessly) {
    VirtualClock clock;
    // The backend lives on the heap so the test can destroy it early, while the clock, keyboard
    // and device stay alive to reveal any callback that still runs.
    auto backend = std::make_unique<InProcessBackend>(clock);
    auto keyboard = backend->addKeyboard(sim::modelByName("vantrel75"));
    HidDevicePtr device = backend->presentDevices().at(0);
    ASSERT_TRUE(device->open());
    int reports = 0;
    QObject::connect(device.get(), &HidDevice::inputReport, [&] { ++reports; });
    keyboard->setLatency(50);
    keyboard->receiveOutputReport(0, reportOf("0101"));
    keyboard->sendUnsolicited(bytesOf("0a"), 30);
    bool timerRan = false;
    keyboard->schedule(10, [&] { timerRan = true; });

    backend.reset();
    // By 100 the timer due at 10, the report due at 30 and the answer due at 50 would all have
    // fired, had they survived the backend.
    clock.advance(100);
    EXPECT_EQ(reports, 0);
    EXPECT_FALSE(timerRan);
    EXPECT_FALSE(device->isOpen());
    EXPECT_EQ(keyboard->host(), nullptr);
}

} // namespace
} // namespace vantrel

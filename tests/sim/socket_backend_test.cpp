// Virtual keyboards over Unix-domain sockets: vantrel-sim's server and the program's socket
// backend talking to each other through real sockets.

#include "device/transport/socket_backend.h"
#include "device/transport/socket_wire.h"
#include "protocol/error.h"
#include "sim/model.h"
#include "sim_test_support.h"
#include "support/bytes.h"
#include "support/virtual_time.h"
#include "support/warning_capture.h"
#include "tools/sim/sim_server.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vantrel {
namespace {

using test::hexOf;
using test::reportOf;
using test::waitUntil;
using test::WarningCapture;

// Runs the socket backend against real sockets, served by the sim server or by a QLocalServer the
// test drives by hand. The fixture keeps the sockets in a temporary directory and collects what
// the backend's and the devices' signals bring in its lists. A test either calls scanNow, which
// blocks and returns the number of keyboards that joined, or calls startWatching and lets
// waitUntil run the event loop until the lists have grown as expected. Paths or directories are
// named to the backend before either call, and a device has to be opened before reports pass.
struct Received {
    quint8 reportId;
    Bytes data;
};

// QByteArray copies the bytes, so the result stays valid once the local frame is gone. The frame
// must hold at least kFrameSize bytes.
QByteArray requestFrame(const std::string& hex) {
    const Bytes frame = reportOf(hex);
    return QByteArray(reinterpret_cast<const char*>(frame.data()), kFrameSize);
}

// Writes a report; socket writes are accepted at once (buffered by the socket).
void send(HidDevice& device, const std::string& hex) {
    // The outcome is read without running the event loop, so a refused write has to be settled by
    // now just like an accepted one. ASSERT_TRUE leaves only this helper; the calling test goes
    // on.
    auto outcome = test::watch(device.sendReport(0, requestFrame(hex)));
    ASSERT_TRUE(outcome->done);
    // Thrown on to the caller, so a test can use EXPECT_THROW or catch the Error and read its
    // text.
    if (outcome->error)
        std::rethrow_exception(outcome->error);
}

class SocketDevice : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with paths in a
    // directory that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The connection has no context object and lasts as long as the device, so the fixture must
    // outlive its reports. Calling this twice for one device would record each report twice.
    void record(const HidDevicePtr& device) {
        QObject::connect(device.get(), &HidDevice::inputReport,
                         [this](quint8 id, const QByteArray& data, qint64) {
                             received.push_back({id, Bytes(data.begin(), data.end())});
                         });
    }
    // Call this before startWatching, or a plug-in seen early is missed. The lists keep the device
    // pointers, so tests can still compare and call a device after it was unplugged.
    void spyOnPlugs() {
        QObject::connect(&backend, &HidBackend::deviceConnected,
                         [this](HidDevicePtr d) { connected.push_back(d); });
        QObject::connect(&backend, &HidBackend::deviceDisconnected,
                         [this](HidDevicePtr d) { disconnected.push_back(d); });
    }

    // Members are destroyed in reverse order: the backend goes before the clock it refers to, and
    // the directory with the sockets is removed last.
    QTemporaryDir dir;
    SystemClock clock;
    SocketBackend backend{clock};
    std::vector<Received> received;
    std::vector<HidDevicePtr> connected, disconnected;
};

TEST_F(SocketDevice, ScanNowConnectsAndAReportMakesTheRoundTrip) {
    const QString path = dir.filePath("k.sock");
    test::ThreadedSimServer server(sim::modelByName("vantrel75"));
    // withServer returns only after its callback has run on the server's thread, so this plain
    // bool is settled when it is read. The assertion stays out here because inside the lambda it
    // would end only the lambda.
    bool listening = false;
    server.withServer([&](sim::SimServer& s) { listening = s.listenOn(path); });
    ASSERT_TRUE(listening);

    backend.watchSocket(path);
    EXPECT_EQ(backend.scanNow(), 1);
    EXPECT_EQ(backend.scanNow(), 0) << "an open connection is not made again";
    ASSERT_EQ(backend.presentDevices().size(), 1u);
    const HidDevicePtr device = backend.presentDevices()[0];
    const HidDeviceInfo info = device->info();
    EXPECT_EQ(info.vendorId, 7334);
    EXPECT_EQ(info.productId, 13571);
    EXPECT_EQ(info.productName, "Vantrel 75 HE");
    EXPECT_EQ(info.serialNumber, "VT75-0001");
    ASSERT_EQ(info.collections.size(), 1);
    EXPECT_EQ(info.collections[0].usagePage, 65456);
    EXPECT_EQ(info.collections[0].usage, 1);
    EXPECT_EQ(info.path, path);

    // The refused report must not reach the keyboard either: the traffic checked below holds just
    // the later request and its answer.
    EXPECT_THROW(send(*device, "0101"), Error) << "not open yet";
    ASSERT_TRUE(device->open());
    record(device);
    send(*device, "0101");
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].reportId, 0);
    // The answer repeats the request's two bytes and then gives the version, here 1.1.5.0.
    // reportOf fills both sides to a whole report, so the trailing bytes are compared as well.
    EXPECT_EQ(hexOf(received[0].data), hexOf(reportOf("010101010500")));

    // The log is read on the server's thread, where the keyboard appends to it.
    server.withServer([&](sim::SimServer& s) {
        const auto& traffic = s.keyboard().traffic();
        ASSERT_EQ(traffic.size(), 2u);
        EXPECT_EQ(traffic[0].direction, sim::TrafficRecord::Direction::ToKeyboard);
        EXPECT_EQ(traffic[0].reportId, 0);
        EXPECT_EQ(hexOf(traffic[0].data), hexOf(reportOf("0101")));
    });
}

// A keyboard written by hand against the socket description (no sim server): its report sent
// right behind the description, while the device is still closed, is not delivered.
TEST_F(SocketDevice, ReportsArriveOnlyWhileOpenAndWritesFailOnceGone) {
    const QString path = dir.filePath("hand.sock");
    QLocalServer keyboard;
    ASSERT_TRUE(keyboard.listen(path));
    // The QLocalServer owns the socket it hands out; the QPointer only watches it and turns null
    // if the socket is deleted.
    QPointer<QLocalSocket> link;
    QObject::connect(&keyboard, &QLocalServer::newConnection, [&] {
        link = keyboard.nextPendingConnection();
        const QByteArray hello =
            R"({"vendorId":7334,"productId":13574,"collections":[{"usagePage":65456,"usage":1}]})";
        // One write: the report travels with the description.
        link->write(wireMessage(hello) + wireMessage(QByteArray::fromHex("000a01")));
    });
    spyOnPlugs();
    backend.watchSocket(path);
    backend.startWatching();
    ASSERT_TRUE(waitUntil([&] { return connected.size() == 1; }));
    const HidDevicePtr device = connected[0];
    // The description above has no productName, which is no reason to refuse it: the name is just
    // empty.
    EXPECT_EQ(device->info().productName, "");
    // Recording starts before open(), so the early report 000a01 would show up below if opening
    // delivered it late.
    record(device);

    ASSERT_TRUE(device->open());
    // The first byte is the report id and the rest is the data: 000a02 arrives as id 0 with 0A 02.
    link->write(wireMessage(QByteArray::fromHex("000a02")));
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(hexOf(received[0].data), "0A 02");

    link->close();
    ASSERT_TRUE(waitUntil([&] { return disconnected.size() == 1; }));
    EXPECT_EQ(disconnected[0], device);
    EXPECT_FALSE(device->isOpen());
    EXPECT_FALSE(device->open());
    // EXPECT_THROW would not show the error's text, which has to name the socket path.
    try {
        send(*device, "0101");
        ADD_FAILURE() << "a write to an unplugged socket device succeeded";
    } catch (const Error& error) {
        EXPECT_NE(error.text().find(path.toStdString()), std::string::npos) << error.text();
    }
    EXPECT_TRUE(backend.presentDevices().empty());
}

// Sockets that never say hello are waited for together: a scan of several of them takes about
// one time-out, not one each, and a keyboard whose hello arrived meanwhile still joins.
TEST_F(SocketDevice, SilentSocketsAreWaitedForTogether) {
    constexpr int kSilent = 4;
    // The limit checked below is 2 * 400 = 800 ms, which leaves room for a slow machine and is
    // still half of the 4 * 400 = 1600 ms that waiting in turn would take.
    constexpr int kTimeoutMs = 400;
    // These servers only listen. The system completes the connection without them, so the backend
    // gets connected and then waits for a hello that never comes.
    std::vector<std::unique_ptr<QLocalServer>> silent;
    for (int i = 0; i < kSilent; ++i) {
        silent.push_back(std::make_unique<QLocalServer>());
        // The names sort before z-kb.sock, so a walk in name order meets every silent socket
        // before the keyboard that answers.
        ASSERT_TRUE(silent.back()->listen(dir.filePath(QStringLiteral("a-silent-%1.sock").arg(i))));
    }
    test::ThreadedSimServer server(sim::modelByName("vantrel75"));
    bool listening = false;
    server.withServer(
        [&](sim::SimServer& s) { listening = s.listenOn(dir.filePath("z-kb.sock")); });
    ASSERT_TRUE(listening);

    backend.watchDirectory(dir.path());
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(backend.scanNow(kTimeoutMs), 1);
    // One after the other they would take kSilent time-outs.
    EXPECT_LT(elapsed.elapsed(), 2 * kTimeoutMs);
    ASSERT_EQ(backend.presentDevices().size(), 1u);
    EXPECT_EQ(backend.presentDevices()[0]->info().path, dir.filePath("z-kb.sock"));
}

// Unplugging and plugging back in, served on one path (re-listening) or in a watched directory
// (a new name per plug): each plug-in is a new device object.
class SocketReplug : public SocketDevice, public ::testing::WithParamInterface<bool> {};

TEST_P(SocketReplug, EachPlugInIsANewDeviceObject) {
    const bool directoryMode = GetParam();
    // The server can share the test's thread here: a watching backend does not block, and
    // waitUntil runs the events of both sides.
    sim::SimServer server(sim::modelByName("vantrel108"));
    spyOnPlugs();
    // In both modes watching starts before the socket exists, so the first plug-in has to be
    // noticed while it happens.
    if (directoryMode) {
        backend.watchDirectory(dir.path());
        backend.startWatching();
        ASSERT_TRUE(server.listenInDirectory(dir.path()));
    } else {
        backend.watchSocket(dir.filePath("k.sock"));
        backend.startWatching();
        ASSERT_TRUE(server.listenOn(dir.filePath("k.sock")));
    }
    ASSERT_TRUE(waitUntil([&] { return connected.size() == 1; }));
    const QString firstPath = connected[0]->info().path;
    EXPECT_EQ(firstPath, dir.filePath(directoryMode ? "vantrel108-1.sock" : "k.sock"));
    EXPECT_EQ(connected[0]->info().productId, 13574);

    server.keyboard().replug(20);
    // Both signals are needed: even when the path stays the same, the old device has to be
    // reported gone and a new one reported present.
    ASSERT_TRUE(waitUntil([&] { return disconnected.size() == 1 && connected.size() == 2; }));
    EXPECT_EQ(disconnected[0], connected[0]);
    EXPECT_NE(connected[1], connected[0]);
    EXPECT_FALSE(connected[0]->open());
    EXPECT_EQ(connected[1]->info().path,
              dir.filePath(directoryMode ? "vantrel108-2.sock" : "k.sock"));
    EXPECT_EQ(backend.presentDevices(), std::vector<HidDevicePtr>{connected[1]});

    ASSERT_TRUE(connected[1]->open());
    record(connected[1]);
    send(*connected[1], "0101");
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].data[4], 4); // vantrel108 speaks 1.1.4.0

    // Stopping is an unplug without a return: the device leaves the backend and the socket file
    // disappears from the directory.
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return disconnected.size() == 2; }));
    EXPECT_EQ(disconnected[1], connected[1]);
    EXPECT_TRUE(backend.presentDevices().empty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(directoryMode ? "vantrel108-2.sock" : "k.sock")));
}

// The parameter is directoryMode: false runs as OnePath, true as Directory.
INSTANTIATE_TEST_SUITE_P(Modes, SocketReplug, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Directory" : "OnePath"; });

struct BadHello {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores, as gtest demands.
    const char* name;
    QByteArray bytes; // as written on the socket, framing included
};

class SocketBadHello : public SocketDevice, public ::testing::WithParamInterface<BadHello> {};

TEST_P(SocketBadHello, ConnectionIsClosedAndOtherKeyboardsStillJoin) {
    // Has to exist before watching starts, or the warning about the refused hello is missed.
    WarningCapture warnings;
    const QString badPath = dir.filePath("bad.sock");
    QLocalServer bad;
    ASSERT_TRUE(bad.listen(badPath));
    bool badClosed = false;
    QObject::connect(&bad, &QLocalServer::newConnection, [&] {
        QLocalSocket* client = bad.nextPendingConnection();
        QObject::connect(client, &QLocalSocket::disconnected, [&] { badClosed = true; });
        client->write(GetParam().bytes);
    });
    sim::SimServer good(sim::modelByName("vantrel75"));
    ASSERT_TRUE(good.listenOn(dir.filePath("good.sock")));

    spyOnPlugs();
    backend.watchDirectory(dir.path());
    backend.startWatching();
    // The two events may come in either order, so both are waited for. Only then does a single
    // present device show that the bad socket did not join.
    ASSERT_TRUE(waitUntil([&] { return badClosed && connected.size() == 1; }));
    EXPECT_EQ(connected[0]->info().path, dir.filePath("good.sock"));
    EXPECT_EQ(backend.presentDevices().size(), 1u);
    EXPECT_TRUE(warnings.warnings().join('\n').contains(badPath)) << "the refusal is logged";
}

// The JSON rows show what a description needs: an object with both ids and a collections list
// whose entries have a usage. The id 70000 is refused because it exceeds 65535, the largest 16-bit
// value; cut to 16 bits it would pass as 4464. The last row does without wireMessage, so there the
// framing is at fault and not the JSON.
INSTANTIATE_TEST_SUITE_P(
    Rows, SocketBadHello,
    ::testing::Values(
        BadHello{"NotJson", wireMessage("hello keyboard")},
        BadHello{"JsonArray", wireMessage("[7334, 13571]")},
        BadHello{"NoProductId",
                 wireMessage(R"({"vendorId":7334,"collections":[{"usagePage":65456,"usage":1}]})")},
        BadHello{"IdOutOfRange",
                 wireMessage(R"({"vendorId":70000,"productId":1,"collections":[]})")},
        BadHello{"NoCollections", wireMessage(R"({"vendorId":7334,"productId":13571})")},
        BadHello{"CollectionWithoutUsage",
                 wireMessage(
                     R"({"vendorId":7334,"productId":13571,"collections":[{"usagePage":65456}]})")},
        BadHello{"Oversized", QByteArray::fromHex("ffff") + QByteArray(64, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantrel

// The hidapi backend's bookkeeping, checked without hardware: listings are fed in directly.
#include "device/transport/hidapi_backend.h"
#include "device/transport/hidapi_device.h"
#include "protocol/error.h"

#include <gtest/gtest.h>
#include <vector>

namespace vantrel {
namespace {

constexpr int kWired = 0xFFB0;
constexpr int kReceiver = 0xFF80;

// Carries exactly one collection, so a node with several is described by several entries that
// share a path.
HidDeviceInfo entry(const char* path, int usagePage, int usage) {
    HidDeviceInfo info;
    info.vendorId = 0x1CA6;
    info.productId = 0x3503;
    info.path = QString::fromLatin1(path);
    info.collections = {{usagePage, usage}};
    return info;
}

// The four-iterator form of std::equal also compares lengths, so a missing or extra collection
// fails, and so does a different order.
bool sameCollections(const QList<HidCollection>& a, const QList<HidCollection>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.usagePage == y.usagePage && x.usage == y.usage;
    });
}

TEST(HidapiGrouping, MergesCollectionsPerPathInFirstSeenOrder) {
    const auto devices = groupByPath({
        entry("/dev/hidraw3", 1, 6), entry("/dev/hidraw4", kReceiver, 1),
        entry("/dev/hidraw3", kWired, 1), entry("/dev/hidraw3", 1, 6), // repeated pair: kept once
        entry("/dev/hidraw5", 0, 0), // descriptor unreadable: no collection
    });
    // Five entries give three devices. The three for hidraw3 merge into one, which keeps the place
    // of its first entry, ahead of hidraw4.
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].path, "/dev/hidraw3");
    EXPECT_TRUE(sameCollections(devices[0].collections, {{1, 6}, {kWired, 1}}));
    EXPECT_EQ(devices[1].path, "/dev/hidraw4");
    EXPECT_TRUE(sameCollections(devices[1].collections, {{kReceiver, 1}}));
    // The entry with page 0 and usage 0 still yields a device, only without collections.
    EXPECT_TRUE(devices[2].collections.isEmpty());
}

TEST(HidapiGrouping, FilterMatchesAnyCollectionOfTheMergedNode) {
    // A node whose keyboard collection comes before the vendor one.
    const auto node = groupByPath({entry("/dev/hidraw3", 1, 6), entry("/dev/hidraw3", kWired, 1)});
    ASSERT_EQ(node.size(), 1u);
    struct Row {
        HidFilter filter;
        bool matches;
    };
    // A field of -1 is left open: the second row matches on page and usage alone, and the default
    // filter in the last row excludes nothing.
    const Row rows[] = {
        {{0x1CA6, 0x3503, kWired, 1}, true},
        {{-1, -1, kWired, 1}, true},
        {{-1, -1, kReceiver, 1}, false},
        {{-1, -1, kWired, 6}, false}, // page and usage must come from the same collection
        {{0x1CA6, 0x3506, kWired, 1}, false},
        {{}, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(matchesFilter(node[0], row.filter), row.matches)
            << row.filter.vendorId << " " << row.filter.productId << " " << row.filter.usagePage
            << " " << row.filter.usage;
    }
}

TEST(HidapiBackendTest, KeepsObjectsWhilePresentAndAnnouncesChanges) {
    VirtualClock clock;
    HidapiBackend backend(clock);
    std::vector<HidDevicePtr> connected, disconnected;
    QObject::connect(&backend, &HidBackend::deviceConnected,
                     [&](const HidDevicePtr& d) { connected.push_back(d); });
    QObject::connect(&backend, &HidBackend::deviceDisconnected,
                     [&](const HidDevicePtr& d) { disconnected.push_back(d); });
    const auto wired = entry("/dev/hidraw3", kWired, 1);
    const auto receiver = entry("/dev/hidraw4", kReceiver, 1);

    // The backend knows no devices yet, so both entries count as arrivals and are announced in
    // list order.
    backend.applyChanges({wired, receiver});
    ASSERT_EQ(connected.size(), 2u);
    // Hands back the objects that applyChanges already created, in the order of the list, instead
    // of making new ones. Listing and change signals therefore agree on identity.
    const auto first = backend.adopt({wired, receiver});
    EXPECT_EQ(first[0], connected[0]);
    EXPECT_EQ(first[0]->info().path, "/dev/hidraw3");
    EXPECT_EQ(first[1], connected[1]);

    // The receiver leaves: only it is announced, the wired object stays the same.
    backend.applyChanges({wired});
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(disconnected[0], first[1]);
    EXPECT_EQ(backend.adopt({wired})[0], first[0]);

    // It comes back on the same path: a new object, announced as connected.
    backend.applyChanges({wired, receiver});
    ASSERT_EQ(connected.size(), 3u);
    const auto back = connected[2];
    // The same path does not revive the old object: someone still holding first[1] keeps a device
    // that has left and must take the newly announced one.
    EXPECT_NE(back, first[1]);
    EXPECT_EQ(back->info().path, "/dev/hidraw4");
    EXPECT_FALSE(back->isOpen());
    // The count is still the 1 from the earlier departure; a return announces no second one.
    EXPECT_EQ(disconnected.size(), 1u);
}

TEST(HidapiDeviceTest, RefusedOpenExplainsAndWritesFail) {
    // The path names no existing node, so opening fails without needing hardware.
    HidapiDevice device(entry("/dev/hidraw-vantrel-missing", kWired, 1));
    EXPECT_FALSE(device.open());
    EXPECT_FALSE(device.isOpen());
    EXPECT_TRUE(device.openError().contains("/dev/hidraw-vantrel-missing"));
#ifdef Q_OS_LINUX
    // On Linux the message also has to name the rules file, beside the path that could not be
    // opened.
    EXPECT_TRUE(device.openError().contains("70-vantrel.rules"));
#endif

    bool failed = false;
    // The coroutine uses its captures through the lambda object, so send, device and failed must
    // outlive the task. They do, being declared before it and thus destroyed after it.
    auto send = [&]() -> QCoro::Task<void> {
        try {
            // A device that is not open reports the failed write by throwing an Error out of the
            // co_await, which is why the try block encloses it.
            co_await device.sendReport(0, QByteArray(64, 0));
        } catch (const Error&) {
            failed = true;
        }
    };
    auto task = send(); // fails before it would wait, so it has finished here
    EXPECT_TRUE(failed);
}

} // namespace
} // namespace vantrel

// Tearing the session down in the middle of every long flow: after the k-th request the keyboard
// received, the session and then the link go away. The flow must end at once, with a
// cancellation or its own result, and nothing may run into the objects that are gone (run under
// AddressSanitizer with leak detection, which also reports a flow left suspended).

#include "store_bench.h"

#include "device/flow_owner.h"
#include "features/device/system_switch.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct LongFlow {
    const char* name;
    // Brings the session to where the flow starts.
    bool connectFirst;
    std::function<QCoro::Task<void>(DeviceSession&, DeviceSdk&)> start;
};

QCoro::Task<void> connectAndLoad(DeviceSession& session) {
    // (The answer is kept apart from the condition: GCC 12 miscompiles co_await inside one.)
    const bool connected = co_await session.device().connectDevice(true);
    if (!connected)
        throw Error("not connected");
    co_await session.device().readProtocolVersion();
    co_await session.openPage();
}

QCoro::Task<void> restore(DeviceSession& session) {
    co_await session.keyboard().restoreDefaultLayout(0);
    co_await session.keyboard().changeLayer(0, &session.highLevelKey());
}

QCoro::Task<void> switchProfile(DeviceSession& session, DeviceSdk& sdk) {
    session.global().updateCurrentConfig(QStringLiteral("Config2"));
    sdk.globalSettingController().setConfig(enums::ConfigSlot::Config2);
    co_await session.loadDeviceData();
}

const LongFlow kFlows[] = {
    {"ConnectAndLoad", false,
     [](DeviceSession& session, DeviceSdk&) { return connectAndLoad(session); }},
    {"Restore", true, [](DeviceSession& session, DeviceSdk&) { return restore(session); }},
    {"SystemSwitch", true,
     [](DeviceSession& session, DeviceSdk&) {
         return switchSystem(session, QStringLiteral("MAC"));
     }},
    {"ProfileSwitch", true, switchProfile},
    {"LayerChange", true,
     [](DeviceSession& session, DeviceSdk&) {
         return session.keyboard().changeLayer(2, &session.highLevelKey());
     }},
};

// Every k at the start and the end of a flow, where its set-up and its last steps run; in the
// long middle, where the same loop repeats key after key, every k-th request on a stride that is
// prime, so the cut falls on each step of the loop in turn.
std::vector<std::size_t> cutPoints(std::size_t total) {
    constexpr std::size_t kEdge = 12;
    constexpr std::size_t kStride = 89;
    std::set<std::size_t> points;
    for (std::size_t k = 0; k <= total; ++k)
        if (k < kEdge || k + kEdge > total || k % kStride == 0)
            points.insert(k);
    return {points.begin(), points.end()};
}

class Teardown : public ::testing::TestWithParam<LongFlow> {
protected:
    static std::unique_ptr<StoreBench> prepared(const LongFlow& flow) {
        auto bench = std::make_unique<StoreBench>("vantrel75");
        if (flow.connectFirst) {
            EXPECT_TRUE(bench->connectAndOpen());
            bench->settle(); // the factory defaults arrive once the page is idle
        }
        return bench;
    }

    static std::size_t requestCount(StoreBench& bench) {
        return requestsTo(*bench.keyboard()).size();
    }
};

TEST_P(Teardown, EveryCutEndsTheFlowWithoutTouchingWhatIsGone) {
    const LongFlow& flow = GetParam();

    // The whole flow once, to learn how many requests it makes.
    std::size_t total = 0;
    {
        auto bench = prepared(flow);
        const std::size_t before = requestCount(*bench);
        auto outcome = watch(flow.start(*bench->session, *bench->sdk));
        while (!outcome->done && bench->clock.step()) {
        }
        ASSERT_TRUE(outcome->done && !outcome->error);
        total = requestCount(*bench) - before;
    }
    ASSERT_GT(total, 0u);

    for (const std::size_t k : cutPoints(total)) {
        SCOPED_TRACE(::testing::Message()
                     << flow.name << " cut after request " << k << " of " << total);
        auto bench = prepared(flow);
        const std::size_t before = requestCount(*bench);
        auto outcome = watch(flow.start(*bench->session, *bench->sdk));
        while (!outcome->done && requestCount(*bench) - before < k && bench->clock.step()) {
        }

        if (k < total) {
            ASSERT_FALSE(outcome->done) << "the cut must fall inside the flow";
        }
        bench->session.reset();
        EXPECT_TRUE(outcome->done) << "the flow is still waiting after its owner went away";
        if (outcome->done && outcome->error && k < total) {
            EXPECT_TRUE(isCancelled(outcome->error));
        }
        bench->sdk.reset();
        // Whatever was still due (answers on their way, time-outs) finds nothing to resume.
        bench->settle();
    }
}

INSTANTIATE_TEST_SUITE_P(LongFlows, Teardown, ::testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

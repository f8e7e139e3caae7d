// The device link's own cost, measured against the built-in virtual keyboard.
//   BM_ExchangesNoLatency: exchanges per second through DeviceSdk when the keyboard answers at
//     once (what the link itself costs per exchange).
//   BM_ThousandExchangesAt1ms: 1000 exchanges with the keyboard answering after 1 ms; the
//     "ratio" counter is the elapsed time divided by 1000 ms (goal: at most 1.03).

#include "device/device_sdk.h"
#include "device/inprocess/in_process_backend.h"
#include "sim/model.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include "run_to_end.h"

namespace {

using namespace vantrel;

struct Link {
    SystemClock clock;
    InProcessBackend backend{clock};
    std::shared_ptr<sim::VirtualKeyboard> keyboard;
    std::unique_ptr<DeviceSdk> sdk;

    explicit Link(qint64 latencyMs) {
        keyboard = backend.addKeyboard(sim::modelByName("vantrel75"));
        keyboard->setLatency(latencyMs);
        keyboard->setRecording(false);
        sdk = std::make_unique<DeviceSdk>(backend, clock);
        auto records = bench::runToEnd(sdk->deviceBase().getDevices());
        bench::runToEnd(sdk->deviceBase().init(records.at(0).id));
    }

    // Runs `count` exchanges one after another (each waits for its answer).
    void exchanges(int count) {
        QEventLoop loop;
        auto run = [](DeviceSdk* sdk, int n, QEventLoop* l) -> QCoro::Task<void> {
            for (int i = 0; i < n; ++i)
                co_await sdk->deviceController().getDeviceProtocol();
            l->quit();
        };
        auto running = run(sdk.get(), count, &loop);
        loop.exec();
    }
};

void BM_ExchangesNoLatency(benchmark::State& state) {
    Link link(0);
    constexpr int kBatch = 1000;
    for (auto _ : state)
        link.exchanges(kBatch);
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_ExchangesNoLatency)->Unit(benchmark::kMillisecond);

void BM_ThousandExchangesAt1ms(benchmark::State& state) {
    Link link(1);
    double ratio = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        link.exchanges(1000);
        ratio = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(ratio);
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_ThousandExchangesAt1ms)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// The device page's whole data load (DeviceSession::loadDeviceData) against a virtual keyboard
// that answers after 1 ms: the 75 % and the full-size model, in-process and over vantrel-sim's
// socket, the full and the quick load. Counters:
//   exchanges: reports written during the load;
//   elapsed_ms: wall time of the quickest of the runs;
//   ratio: elapsed / (exchanges x 1 ms), the link's overhead over the keyboard's own latency
//     (goal: at most 1.05).

#include "device/device_sdk.h"
#include "device/inprocess/in_process_backend.h"
#include "device/transport/socket_backend.h"
#include "features/device/device_session.h"
#include "sim/model.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "run_to_end.h"

namespace {

using namespace vantrel;

constexpr qint64 kLatencyMs = 1;
// Runs per benchmark; the quickest counts, the others having been slowed by whatever else the
// machine (or the host of a virtual machine) did at the time.
constexpr int kRuns = 10;

enum class Transport { InProcess, Socket };

// vantrel-sim (built beside this program) serving one keyboard on a socket, for the run's time.
class SimProcess {
public:
    explicit SimProcess(const std::string& model) {
        m_socket = m_dir.filePath(QStringLiteral("kb.sock"));
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vantrel-sim"));
        m_process.start(program, {QStringLiteral("--socket"), m_socket, QStringLiteral("--model"),
                                  QString::fromStdString(model), QStringLiteral("--latency"),
                                  QString::number(kLatencyMs)});
        QDeadlineTimer deadline(15000);
        QByteArray seen;
        while (!seen.contains("listening on") && !deadline.hasExpired() &&
               m_process.state() != QProcess::NotRunning) {
            m_process.waitForReadyRead(100);
            seen += m_process.readAllStandardOutput();
        }
        if (!seen.contains("listening on"))
            throw std::runtime_error("vantrel-sim did not start: " + program.toStdString());
    }
    ~SimProcess() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QString socketPath() const { return m_socket; }

private:
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_process;
};

// One keyboard answering after 1 ms, opened through the chosen transport.
struct LoadRig {
    SystemClock clock;
    std::unique_ptr<SimProcess> sim;
    std::unique_ptr<HidBackend> backend;
    std::unique_ptr<DeviceSdk> sdk;
    long written = 0;

    LoadRig(Transport transport, const std::string& model) {
        if (transport == Transport::InProcess) {
            auto inProcess = std::make_unique<InProcessBackend>(clock);
            auto keyboard = inProcess->addKeyboard(sim::modelByName(model));
            keyboard->setLatency(kLatencyMs);
            keyboard->setRecording(false);
            backend = std::move(inProcess);
        } else {
            sim = std::make_unique<SimProcess>(model);
            auto sockets = std::make_unique<SocketBackend>(clock);
            sockets->watchSocket(sim->socketPath());
            sockets->scanNow();
            backend = std::move(sockets);
        }
        sdk = std::make_unique<DeviceSdk>(*backend, clock);
        sdk->deviceBase().hidService().setTracer(
            [this](TraceDirection direction, quint8, const QByteArray&, qint64) {
                if (direction == TraceDirection::Out)
                    ++written;
            });
        const auto records = bench::runToEnd(sdk->deviceBase().getDevices());
        if (records.empty() || !bench::runToEnd(sdk->deviceBase().init(records.front().id)))
            throw std::runtime_error("the virtual keyboard could not be opened");
    }

    ~LoadRig() { sdk->deviceBase().closeDevice(); }
};

// One load's figures, taken the moment it finishes: the session's idle-time reads may start at
// once after it, before the event loop gets back to the benchmark.
struct LoadRun {
    bool loaded = false;
    long written = 0;
    qint64 ns = 0;
};

QCoro::Task<LoadRun> timedLoad(DeviceSession& session, const LoadRig& rig) {
    QElapsedTimer timer;
    timer.start();
    const auto loaded = co_await session.loadDeviceData();
    co_return LoadRun{loaded.has_value(), rig.written, timer.nsecsElapsed()};
}

void loadBenchmark(benchmark::State& state, Transport transport, std::string model, bool quick) {
    LoadRig rig(transport, model);
    long exchanges = 0;
    double elapsedMs = 0;
    for (auto _ : state) {
        // A fresh session each time, as after a connect.
        DeviceSession session(*rig.sdk, rig.clock);
        session.setQuickLoad(quick);
        const long before = rig.written;
        const LoadRun run = bench::runToEnd(timedLoad(session, rig));
        const qint64 ns = run.ns;
        if (!run.loaded) {
            state.SkipWithError("the load failed");
            break;
        }
        // The quickest run counts (see kRuns), with its own exchanges.
        if (elapsedMs == 0 || double(ns) / 1e6 < elapsedMs) {
            elapsedMs = double(ns) / 1e6;
            exchanges = run.written - before;
        }
        state.SetIterationTime(double(ns) / 1e9);
        session.cancelFlows();
    }
    state.counters["exchanges"] = double(exchanges);
    state.counters["elapsed_ms"] = elapsedMs;
    state.counters["ratio"] =
        exchanges > 0 ? elapsedMs / (double(exchanges) * double(kLatencyMs)) : 0.0;
}

void registerLoadBenchmarks() {
    const struct {
        const char* name;
        Transport transport;
    } transports[] = {{"InProcess", Transport::InProcess}, {"Socket", Transport::Socket}};
    for (const auto& transport : transports)
        for (const std::string model : {"vantrel75", "vantrel108"})
            for (const bool quick : {false, true}) {
                const std::string name = std::string("BM_Load/") + transport.name + "/" + model +
                                         (quick ? "/quick" : "/full");
                benchmark::RegisterBenchmark(name.c_str(), loadBenchmark, transport.transport,
                                             model, quick)
                    ->UseManualTime()
                    ->Iterations(kRuns)
                    ->Unit(benchmark::kMillisecond);
            }
}

const bool kRegistered = (registerLoadBenchmarks(), true);

} // namespace

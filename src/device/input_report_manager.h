#pragma once

#include "device/clock.h"
#include "device/completion.h"
#include "device/event_channel.h"
#include "device/frame_trace.h"
#include "device/transport/hid_transport.h"
#include "protocol/answer_match.h"
#include "protocol/frame.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel {

// Payload of the "inputReport" event.
struct InputReportEvent {
    Bytes data;
    quint8 reportId = 0;
    qint64 time = 0;
};

struct SendOptions {
    int expectedResponses = 1;
    qint64 timeout = 1000;
    // When the request was queued; reports that arrived earlier are stale.
    std::optional<qint64> sendTime;
};

// What a wait takes as its answer: a 64-byte report with report id 0 that repeats what `match`
// names of `request`. The default takes any such report (answers that are not examined).
struct ExpectedAnswer {
    Frame request{};
    AnswerMatch match = AnswerMatch::byArrival();
};

// Writes output reports to the open device and pairs input reports with waiting requests. The
// protocol has no request ids: a report is the answer to the waiting request when it repeats
// the request's class, sub-command and the addressing fields its codec declares (see
// answer_match.h); the first such report that arrives after the exchange began is taken. Other
// reports are published as events only. The command queues above keep one exchange in flight.
//
// Held by shared_ptr: a running exchange keeps its manager alive after the device link has
// discarded it, so its waits can still run out.
class InputReportManager : public std::enable_shared_from_this<InputReportManager> {
public:
    static constexpr int MAX_RETRIES = 3;

    // Every input report, matched to an exchange or not.
    struct Events {
        EventChannel<InputReportEvent> inputReport{"inputReport"};
    };

    InputReportManager(HidDevicePtr device, Clock& clock, FrameTracer tracer = {});
    ~InputReportManager();

    Events& events() { return m_events; }

    // Stops listening to the device; pending waits still end by their time-outs.
    void detach();
    // Bytes the interface puts before each answer (an interface on another usage page adds 4);
    // they are not compared when matching.
    void setAnswerLeadingBytes(std::size_t count) { m_leadingBytes = count; }

    QCoro::Task<void> sendReport(Frame report);
    // Issues every write at once, in order; completes when all were accepted.
    QCoro::Task<void> sendData(std::vector<Frame> reports);
    QCoro::Task<std::optional<Bytes>>
    waitForResponse(qint64 timeout, std::optional<qint64> notBefore, ExpectedAnswer expected = {});
    QCoro::Task<std::vector<Bytes>> waitForResponses(std::optional<qint64> notBefore, int count = 1,
                                                     qint64 timeout = 1000,
                                                     ExpectedAnswer expected = {});
    QCoro::Task<std::vector<Bytes>> tryOnce(std::vector<Frame> reports, int count,
                                            std::optional<qint64> notBefore, qint64 timeout);
    QCoro::Task<std::vector<Bytes>> attemptSend(std::vector<Frame> reports, int count,
                                                std::optional<qint64> notBefore, qint64 timeout,
                                                int attempt = 0);
    // The exchange: yields the answers received (at most expectedResponses; empty = none). Fails
    // with KeyboardGone when the device was closed or left before anything was answered.
    QCoro::Task<std::vector<Bytes>> sendAndWait(std::vector<Frame> reports, SendOptions options);

    std::size_t queuedResponses() const { return m_responseQueue.size(); }
    std::size_t pendingWaiters() const { return m_waitingResolvers.size(); }

private:
    struct QueuedReport {
        Bytes data;
        qint64 time;
    };
    struct Waiter {
        ExpectedAnswer expected;
        Completion<std::optional<Bytes>> completion;
        TimerId timer = 0;
    };
    // Reports kept for a wait that has not begun yet; older ones go first beyond this.
    static constexpr std::size_t kMaxQueuedReports = 256;

    void onInputReport(quint8 reportId, const QByteArray& data, qint64 timeMs);
    bool answers(const ExpectedAnswer& expected, const Bytes& report) const;
    void discardStale(std::optional<qint64> notBefore);
    void releaseWaiters();
    QCoro::Task<std::optional<Bytes>> writeThenWaitOne(Frame report, qint64 t0, qint64 timeout);

    HidDevicePtr m_device;
    Clock& m_clock;
    FrameTracer m_tracer;
    Events m_events;
    QMetaObject::Connection m_connection;
    bool m_detached = false;
    std::size_t m_leadingBytes = 0;
    std::deque<QueuedReport> m_responseQueue;
    std::deque<std::shared_ptr<Waiter>> m_waitingResolvers;
};

} // namespace vantrel

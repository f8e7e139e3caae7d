/*
 * Writes frames to the device and pairs incoming reports with the waits that expect them.
 * sendAndWait drops what an earlier exchange left behind, then attemptSend repeats tryOnce, which
 * writes and waits, until something is answered or the attempts run out. Reports enter through
 * onInputReport, which either completes a registered wait or queues the report for waitForResponse
 * to find. The coroutines hold a shared pointer to the manager while suspended, so it must be
 * owned by a shared_ptr.
 */
#include "device/input_report_manager.h"

#include "protocol/error.h"

#include <algorithm>

namespace vantrel {

namespace {
// Every report of the vendor interface carries report id 0.
constexpr quint8 kVendorReportId = 0;

QByteArray toQByteArray(const Frame& frame) {
    return QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<int>(frame.size()));
}

ExpectedAnswer expectedFor(const Frame& request) {
    return ExpectedAnswer{request, answerMatchFor(request)};
}
} // namespace

InputReportManager::InputReportManager(HidDevicePtr device, Clock& clock, FrameTracer tracer)
    : m_device(std::move(device)), m_clock(clock), m_tracer(std::move(tracer)) {
    // The lambda captures a bare this, so the connection handle is kept: detach and the destructor
    // cut it before the manager can be gone.
    m_connection = QObject::connect(m_device.get(), &HidDevice::inputReport, m_device.get(),
                                    [this](quint8 reportId, const QByteArray& data, qint64 time) {
                                        onInputReport(reportId, data, time);
                                    });
}

InputReportManager::~InputReportManager() {
    QObject::disconnect(m_connection);
}

void InputReportManager::detach() {
    QObject::disconnect(m_connection);
    m_events.inputReport.clear();
    // The device was closed or replaced: an exchange still waiting here ends now, and must not
    // write again, or the keyboard's answers would land in the next manager's exchange.
    m_detached = true;
    // The flag above is set first because a released exchange reads it to decide whether to retry
    // and which error to report.
    releaseWaiters();
}

void InputReportManager::onInputReport(quint8 reportId, const QByteArray& data, qint64 timeMs) {
    if (m_tracer)
        m_tracer(TraceDirection::In, reportId, data, timeMs);
    Bytes bytes(data.begin(), data.end());
    // Subscribers get their own copy before any filtering, so they also see reports of other ids
    // or sizes, and the bytes can still be moved into an answer below.
    m_events.inputReport.publish(InputReportEvent{bytes, reportId, timeMs});
    // Only a whole frame of the vendor interface can answer anything.
    if (reportId != kVendorReportId || bytes.size() != kFrameSize)
        return;

    // The oldest wait this report answers takes it; a report no wait takes is kept for a wait
    // that has not begun yet (the next exchange empties the queue).
    for (auto it = m_waitingResolvers.begin(); it != m_waitingResolvers.end(); ++it) {
        if (!answers((*it)->expected, bytes))
            continue;
        // This copy keeps the waiter alive once it is erased from the list. It leaves the list
        // before it is resolved, so the code that resumes no longer finds it registered.
        auto waiter = *it;
        m_waitingResolvers.erase(it);
        m_clock.cancel(waiter->timer);
        waiter->completion.resolve(std::move(bytes));
        return;
    }
    // Dropping the oldest entry first keeps the queue at 256 reports at most.
    if (m_responseQueue.size() >= kMaxQueuedReports)
        m_responseQueue.pop_front();
    m_responseQueue.push_back(QueuedReport{std::move(bytes), timeMs});
}

bool InputReportManager::answers(const ExpectedAnswer& expected, const Bytes& report) const {
    return expected.match.accepts(expected.request, report, m_leadingBytes);
}

QCoro::Task<void> InputReportManager::sendReport(Frame report) {
    auto self = shared_from_this();
    const QByteArray data = toQByteArray(report);
    if (m_tracer)
        m_tracer(TraceDirection::Out, 0, data, m_clock.nowMs());
    co_await m_device->sendReport(0, data);
}

QCoro::Task<void> InputReportManager::sendData(std::vector<Frame> reports) {
    auto self = shared_from_this();
    // Issue all writes before waiting for any of them.
    std::vector<QCoro::Task<void>> writes;
    writes.reserve(reports.size());
    // A QCoro task starts running when it is called, so this loop issues the writes in order and
    // the next loop only collects their completion or failure.
    for (const auto& report : reports)
        writes.push_back(sendReport(report));
    for (auto& write : writes)
        co_await write;
}

// Drops queued reports from the front that are older than notBefore; without a limit it drops
// none. With a limit of 100 and queued times 90, 95 and 100, two go and the third stays, since an
// equal time counts as fresh.
void InputReportManager::discardStale(std::optional<qint64> notBefore) {
    if (!notBefore)
        return;
    // Look at most as many times as the queue was long on entry.
    for (std::size_t n = m_responseQueue.size(); n > 0 && !m_responseQueue.empty(); --n) {
        if (m_responseQueue.front().time >= *notBefore)
            break;
        m_responseQueue.pop_front();
    }
}

// Takes the first matching report from the queue at once, otherwise registers a waiter that ends
// with a report or, on time-out or release, with nullopt. Queued reports that do not match stay
// where they are.
QCoro::Task<std::optional<Bytes>>
InputReportManager::waitForResponse(qint64 timeout, std::optional<qint64> notBefore,
                                    ExpectedAnswer expected) {
    auto self = shared_from_this();
    discardStale(notBefore);
    const auto queued =
        std::find_if(m_responseQueue.begin(), m_responseQueue.end(),
                     [&](const QueuedReport& report) { return answers(expected, report.data); });
    if (queued != m_responseQueue.end()) {
        Bytes data = std::move(queued->data);
        m_responseQueue.erase(queued);
        co_return data;
    }

    auto waiter = std::make_shared<Waiter>();
    waiter->expected = expected;
    m_waitingResolvers.push_back(waiter);
    std::weak_ptr<InputReportManager> weakSelf = self;
    // The timer holds the manager only weakly, so it does not prolong its life. A wait that runs
    // out also leaves the list; otherwise a late report would be handed to it and lost instead of
    // being queued.
    waiter->timer = m_clock.schedule(qMax<qint64>(0, timeout), [weakSelf, waiter] {
        if (auto manager = weakSelf.lock()) {
            auto& list = manager->m_waitingResolvers;
            list.erase(std::remove(list.begin(), list.end(), waiter), list.end());
        }
        waiter->completion.resolve(std::nullopt);
    });
    co_return co_await waiter->completion;
}

// Collects up to count answers to the same request. Waits that run out are skipped, so the result
// may be shorter: with count 3 and two matching reports, it returns two once the third wait has
// timed out. A count of zero or less gives an empty list.
QCoro::Task<std::vector<Bytes>>
InputReportManager::waitForResponses(std::optional<qint64> notBefore, int count, qint64 timeout,
                                     ExpectedAnswer expected) {
    auto self = shared_from_this();
    const qint64 start = m_clock.nowMs();
    // All waits are created at once and share one deadline.
    std::vector<QCoro::Task<std::optional<Bytes>>> waits;
    waits.reserve(static_cast<std::size_t>(qMax(0, count)));
    for (int i = 0; i < count; ++i) {
        const qint64 remaining = qMax<qint64>(0, timeout - (m_clock.nowMs() - start));
        waits.push_back(waitForResponse(remaining, notBefore, expected));
    }
    std::vector<Bytes> answers;
    for (auto& wait : waits) {
        if (auto answer = co_await wait)
            answers.push_back(std::move(*answer));
    }
    co_return answers;
}

// One write and its answer within a budget that began at t0: with a timeout of 1000 ms and a write
// accepted 30 ms after t0, 970 ms remain for the wait. A used-up budget becomes 0, which still
// lets an answer already queued be taken.
QCoro::Task<std::optional<Bytes>> InputReportManager::writeThenWaitOne(Frame report, qint64 t0,
                                                                       qint64 timeout) {
    auto self = shared_from_this();
    m_responseQueue.clear();
    co_await sendReport(report);
    co_return co_await waitForResponse(qMax<qint64>(0, timeout - (m_clock.nowMs() - t0)),
                                       std::nullopt, expectedFor(report));
}

// A single frame may have several answers, and its timeout starts only after the write was
// accepted. In the list path each frame gets one wait of its own, and count and notBefore play no
// part.
QCoro::Task<std::vector<Bytes>> InputReportManager::tryOnce(std::vector<Frame> reports, int count,
                                                            std::optional<qint64> notBefore,
                                                            qint64 timeout) {
    auto self = shared_from_this();
    if (reports.size() == 1) {
        co_await sendData(reports);
        co_return co_await waitForResponses(notBefore, count, timeout,
                                            expectedFor(reports.front()));
    }

    // A list: one answer per report, all writes pipelined, one time budget counted from t0.
    const qint64 t0 = m_clock.nowMs();
    std::vector<QCoro::Task<std::optional<Bytes>>> exchanges;
    exchanges.reserve(reports.size());
    for (const auto& report : reports)
        exchanges.push_back(writeThenWaitOne(report, t0, timeout));
    std::vector<Bytes> answers;
    std::exception_ptr failure;
    // Every exchange is awaited even after one has failed, so none is still running when the
    // caller retries. The first failure is then rethrown and the answers gathered so far are
    // dropped.
    for (auto& exchange : exchanges) {
        try {
            if (auto answer = co_await exchange)
                answers.push_back(std::move(*answer));
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return answers;
}

QCoro::Task<std::vector<Bytes>> InputReportManager::attemptSend(std::vector<Frame> reports,
                                                                int count,
                                                                std::optional<qint64> notBefore,
                                                                qint64 timeout, int attempt) {
    auto self = shared_from_this();
    // Attempts count from 0, so with MAX_RETRIES at 3 the frames go out at most three times. The
    // failure state is new in each round: if two writes fail and the third attempt merely stays
    // silent, the result is an empty list, not an error.
    for (;; ++attempt) {
        std::string failureText;
        std::optional<ErrorKind> failed;
        std::vector<Bytes> answers;
        try {
            answers = co_await tryOnce(reports, count, notBefore, timeout);
        } catch (const Error& e) {
            failed = e.kind();
            failureText = e.what();
        } catch (const std::exception& e) {
            failed = ErrorKind::Failed;
            failureText = e.what();
        }
        if (failed) {
            // The last write failure, of its own kind (a keyboard that left stays "gone").
            if (attempt >= MAX_RETRIES - 1 || m_detached)
                throw Error(*failed, std::string(failure::kRetryPrefix) +
                                         std::to_string(MAX_RETRIES) + failure::kRetryMiddle +
                                         failureText);
            continue;
        }
        // Only an attempt that got nothing at all is repeated; a partial list is final.
        if (!answers.empty() || attempt >= MAX_RETRIES - 1 || m_detached)
            co_return answers;
    }
}

void InputReportManager::releaseWaiters() {
    // The list is moved out first, so a wait registered by code that resumes during the loop
    // neither disturbs the iteration nor gets released with the old ones.
    auto waiters = std::move(m_waitingResolvers);
    m_waitingResolvers.clear();
    for (auto& waiter : waiters) {
        m_clock.cancel(waiter->timer);
        waiter->completion.resolve(std::nullopt);
    }
}

QCoro::Task<std::vector<Bytes>> InputReportManager::sendAndWait(std::vector<Frame> reports,
                                                                SendOptions options) {
    auto self = shared_from_this();
    if (m_detached)
        throw Error(ErrorKind::KeyboardGone, failure::kKeyboardLeft);
    // Leftover reports and waits of an earlier exchange must go before the first write, or they
    // could take part in this one.
    m_responseQueue.clear();
    releaseWaiters();
    auto answers = co_await attemptSend(std::move(reports), options.expectedResponses,
                                        options.sendTime, options.timeout);
    // The device was closed or left meanwhile: that, not silence, is why nothing came.
    if (answers.empty() && m_detached)
        throw Error(ErrorKind::KeyboardGone, failure::kKeyboardLeft);
    // A list of three frames sent with expectedResponses left at 1 therefore yields only the first
    // answer.
    if (options.expectedResponses == 1 && answers.size() > 1)
        answers.resize(1);
    co_return answers;
}

} // namespace vantrel

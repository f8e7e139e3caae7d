#pragma once

#include "device/clock.h"
#include "device/completion.h"
#include "device/device_monitor.h"
#include "device/event_channel.h"
#include "device/flow_owner.h"
#include "device/hid_service.h"
#include "device/sdk_events.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace vantrel {

// Decodes a routed input report into an event's payload; `lamp` is the current lamp kind.
template <typename Payload>
using ReportDecoder = std::function<Payload(const Bytes& report, const QString& lamp)>;

// The core every controller talks through: keeps at most one exchange in flight for the whole
// program (answers are matched by arrival, so overlapping exchanges would steal each other's
// answers), turns answers into bytes, and routes input reports to named events.
class DeviceBase : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultTimeout = 1000;

    DeviceBase(HidBackend& backend, Clock& clock, std::vector<HidFilter> configs,
               std::vector<int> usage, std::vector<int> usagePage, QObject* parent = nullptr);
    ~DeviceBase() override;

    HidService& hidService() { return m_hidService; }
    DeviceMonitor& monitor() { return m_monitor; }
    Clock& clock() { return m_clock; }
    const std::vector<int>& usage() const { return m_usage; }
    const std::vector<int>& usagePage() const { return m_usagePage; }
    QString id() const { return m_id; }
    QString lamp() const { return m_lamp; }
    const std::vector<DeviceRecord>& devices() const { return m_devices; }
    // The time-out of one attempt when a caller names none.
    void setDefaultTimeout(qint64 ms) { m_defaultTimeout = ms; }
    qint64 defaultTimeout() const { return m_defaultTimeout; }

    // Queues one exchange (one frame, or a list answered frame by frame) and yields the answer.
    // Fails with "timeout" when the keyboard did not answer, or with the exchange's error.
    QCoro::Task<Bytes> sendData(std::vector<Frame> frames, std::optional<qint64> timeout = {});
    QCoro::Task<Bytes> sendData(Frame frame, std::optional<qint64> timeout = {}) {
        return sendData(std::vector<Frame>(1, frame), timeout);
    }
    // Queues an exchange that expects several answers; yields those received (maybe none).
    QCoro::Task<std::vector<Bytes>> sendDataAndWaitMultiple(Frame frame, int expectedResponses,
                                                            std::optional<qint64> timeout = {});
    // Writes at once, bypassing the queues (streams the keyboard does not answer).
    QCoro::Task<void> sendDataNoResponse(Frame frame);
    // Whether no exchange is on the wire or waiting in a queue: the time for reads nobody waits
    // for.
    bool isIdle() const;

    // Sends the frames and decodes the answer; a decoder failure fails the operation.
    template <typename Decoder>
    auto sendProtocol(std::vector<Frame> frames, Decoder decoder,
                      std::optional<qint64> timeout = {})
        -> QCoro::Task<std::invoke_result_t<Decoder, const Bytes&>> {
        Bytes answer = co_await sendData(std::move(frames), timeout);
        co_return decoder(answer);
    }
    template <typename Decoder>
    auto sendProtocol(Frame frame, Decoder decoder, std::optional<qint64> timeout = {}) {
        return sendProtocol(std::vector<Frame>(1, frame), std::move(decoder), timeout);
    }

    QCoro::Task<std::vector<DeviceRecord>> getDevices(bool isUpgrading = false);
    // The same list without asking the user for access (refreshing after plugging); throws when
    // HID access does not exist.
    std::vector<DeviceRecord> listAccessibleDevices();
    // Ends every exchange queued or on the wire for its caller: each caller resumes at once with
    // Error(ErrorKind::Cancelled), and exchanges asked for while those callers unwind are refused
    // the same way. The exchange on the wire still runs out before the next one is written, so
    // no answer is ever shared. Owners call it before they go (window closed, device switched).
    void cancelExchanges();

    // Selects and opens a device; queued commands of every device are dropped (released with
    // "timeout").
    QCoro::Task<std::optional<DeviceRecord>> init(QString id);
    void closeDevice() { m_hidService.closeDevice(); }
    QCoro::Task<std::optional<bool>> reconnection(HidDevicePtr device, QString id,
                                                  bool isUpgrading);

    // The facade's events ("switchConfig", "usbChange", …).
    DeviceEvents& events() { return m_events; }
    // Installs the decoder of a routed event (the lighting decoders come with their codecs); a
    // routed event without a decoder is not published.
    template <typename Payload>
    void setEventDecoder(EventChannel<Payload>& event,
                         std::type_identity_t<ReportDecoder<Payload>> decode) {
        for (auto& route : m_routes)
            if (route.event == &event)
                route.publish = publisher(event, decode);
    }

    // The event key of a report: bytes 0-3 for class 5, bytes 0, 1 and 4 for class 6, bytes 0-2
    // otherwise, joined by "-".
    static std::string sdkEventKey(const Bytes& report);
    // The routing-table key a report's event key falls under, or empty.
    std::string routeKeyFor(const std::string& eventKey) const;

private:
    struct CommandEntry {
        std::vector<Frame> frames;
        qint64 timeout = kDefaultTimeout;
        qint64 sendTime = 0;
        int expectedResponses = 1;
        Completion<Bytes> single;
        Completion<std::vector<Bytes>> multiple;
    };
    using EntryPtr = std::shared_ptr<CommandEntry>;
    struct CommandQueueWrapper {
        bool isFlushing = false;
        std::deque<EntryPtr> commandQueue;
        // Bumped when the queue is emptied, so a flush that was running stops after its exchange.
        quint64 generation = 0;
    };
    // Decodes a routed report and publishes it on its event.
    using RoutePublisher = std::function<void(const Bytes& report, const QString& lamp)>;
    struct EventRoute {
        std::string pattern; // "*" stands for one or more decimal digits
        const void* event; // the EventChannel the route feeds
        RoutePublisher publish;
    };
    template <typename Payload>
    static RoutePublisher publisher(EventChannel<Payload>& event, ReportDecoder<Payload> decode) {
        return [&event, decode = std::move(decode)](const Bytes& report, const QString& lamp) {
            std::optional<Payload> payload;
            try {
                payload = decode(report, lamp);
            } catch (...) {
                return; // A report too short for its decoder is not an event.
            }
            event.publish(*payload);
        };
    }
    template <typename Payload>
    void addRoute(std::string pattern, EventChannel<Payload>& event,
                  std::type_identity_t<ReportDecoder<Payload>> decode = {});

    CommandQueueWrapper& commandQueueWrapper() { return m_queues[m_id]; }
    CommandQueueWrapper& commandQueueWrapperMultiple() { return m_queuesMultiple[m_id]; }
    EntryPtr makeEntry(std::vector<Frame> frames, std::optional<qint64> timeout);
    enum class QueueKind { Single, Multiple };
    using Settlement = std::function<void()>;
    CommandQueueWrapper& wrapperOf(QueueKind kind) {
        return kind == QueueKind::Single ? commandQueueWrapper() : commandQueueWrapperMultiple();
    }
    QCoro::Task<void> flushQueue();
    QCoro::Task<void> flushQueueMultiple();
    QCoro::Task<void> flush(QueueKind kind);
    // What one exchange brought: the answers, or why there were none.
    struct ExchangeOutcome {
        std::exception_ptr failure;
        std::vector<Bytes> answers;
        std::optional<Bytes> answer;
    };
    // Runs on without the link: it touches nothing of this object once it has written.
    QCoro::Task<ExchangeOutcome> exchange(QueueKind kind, EntryPtr head);
    Settlement settlementOf(QueueKind kind, EntryPtr head, ExchangeOutcome outcome) const;
    void releaseQueuedCommands(bool withInFlight, const std::function<void(EntryPtr)>& release);
    QCoro::Task<void> waitForIdleLink();
    void dropQueuedCommands();
    Bytes answerBytes(const Bytes& answer) const;
    void setupEventListeners();
    const EventRoute* routeFor(const std::string& eventKey) const;
    void routeInputReport(const Bytes& report);

    Clock& m_clock;
    std::vector<HidFilter> m_configs;
    std::vector<int> m_usage;
    std::vector<int> m_usagePage;
    // Before the link's parts, which publish on it until they are gone.
    DeviceEvents m_events;
    HidService m_hidService;
    DeviceMonitor m_monitor;
    std::vector<DeviceRecord> m_devices;
    QString m_id;
    QString m_lamp = QString::fromLatin1(Lamp::SingleLighting);
    qint64 m_defaultTimeout = kDefaultTimeout;
    std::map<QString, CommandQueueWrapper> m_queues;
    std::map<QString, CommandQueueWrapper> m_queuesMultiple;
    // The exchange on the wire, if any; settled when it ends.
    std::shared_ptr<Completion<Done>> m_exchangeDone;
    // The link's own flows (queue flushes): cancelled first on destruction, so a flush never
    // resumes into a link that is gone; a settled caller may even end the link from its
    // continuation.
    FlowOwner m_flushes;
    // Set while cancelled callers unwind: their new exchanges are refused.
    int m_refusing = 0;
    EntryPtr m_inFlight;
    std::vector<EventRoute> m_routes;
};

} // namespace vantrel

/*
 * Queues commands for one HID link and turns incoming reports into typed events. sendData and
 * sendDataAndWaitMultiple append an entry to one of two queues and await its completion. A flush
 * takes entries from the head, runs one exchange at a time, moves the queue on and then settles
 * the caller; a drained queue hands over to the other. Emptying the queues raises a generation
 * count that tells a suspended flush to leave. In the other direction, a report's leading bytes
 * form a key, the key picks a route, and the route's decoder publishes the event.
 */
#include "device/device_base.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/supported_devices.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vantrel {

namespace {

SwitchConfigEvent decodeSwitchConfig(const Bytes& report, const QString&) {
    const int slot = report.size() > 3 ? report[3] : 0;
    const std::string_view name = nameOf(static_cast<enums::ConfigSlot>(slot)); // empty: no slot
    // The length is passed along because a string_view need not end in a null character.
    return SwitchConfigEvent{QString::fromLatin1(name.data(), int(name.size())), slot};
}

CustomCommandEvent decodeCustomCommand(const Bytes& report, const QString&) {
    return CustomCommandEvent{report.size() > 3 ? report[3] : 0};
}

// Yields true only when the first three bytes match; a report too short to hold them yields false.
// One routed under "14-10-4" has just those bytes, so its event carries true.
ReportDecoder<bool> flowFlag(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    return [b0, b1, b2](const Bytes& report, const QString&) {
        return report.size() > 2 && report[0] == b0 && report[1] == b1 && report[2] == b2;
    };
}

// "*" stands for one or more decimal digits; the pattern must match the whole key. Every report
// is routed, so this is a plain walk over the characters rather than a regular expression.
bool matchesRoutePattern(std::string_view pattern, std::string_view key) {
    // A used-up pattern matches only a used-up key, which is what rules out partial matches.
    if (pattern.empty())
        return key.empty();
    if (pattern.front() != '*')
        return !key.empty() && key.front() == pattern.front() &&
               matchesRoutePattern(pattern.substr(1), key.substr(1));
    // Tries the shortest run of digits first and lengthens it until the rest fits. For "5-1-*-0"
    // and the key "5-1-12-0", taking "1" leaves "2-0", which fails against "-0"; taking "12"
    // leaves "-0", which matches. The cast matters because std::isdigit is undefined for negative
    // char values.
    for (std::size_t digits = 0;
         digits < key.size() && std::isdigit(static_cast<unsigned char>(key[digits]));) {
        // Counted before the attempt, so "*" cannot match an empty run.
        ++digits;
        if (matchesRoutePattern(pattern.substr(1), key.substr(digits)))
            return true;
    }
    return false;
}

} // namespace

DeviceBase::DeviceBase(HidBackend& backend, Clock& clock, std::vector<HidFilter> configs,
                       std::vector<int> usage, std::vector<int> usagePage, QObject* parent)
    : QObject(parent), m_clock(clock), m_configs(configs), m_usage(usage), m_usagePage(usagePage),
      m_hidService(backend, clock, configs, usage, usagePage), m_monitor(backend, this) {
    addRoute("2-3-1", m_events.switchConfig, decodeSwitchConfig);
    addRoute("10-1-1", m_events.customCommand, decodeCustomCommand);
    // Decoded once the lighting controller installs its decoders.
    addRoute("5-1-*-0", m_events.lightingBase);
    addRoute("5-1-*-1", m_events.lightingPalette);
    addRoute("5-4-*-*", m_events.lightingCustom);
    addRoute("14-10-4", m_events.voiceFlow, flowFlag(14, 10, 4));
    addRoute("15-6-4", m_events.touchFlow, flowFlag(15, 6, 4));

    // Routes and subscriptions are in place before monitoring starts, so the first event already
    // finds its listeners.
    setupEventListeners();
    m_monitor.bindToDeviceBase(*this);
    m_monitor.startMonitoring();
}

DeviceBase::~DeviceBase() {
    // Callers first, while everything here still stands; then the flushes, so none resumes into
    // this object once its members start going.
    cancelExchanges();
    m_flushes.cancel();
}

// type_identity_t keeps `decode` out of template deduction: Payload comes from the event alone, so
// a plain function or a lambda converts to the decoder type.
template <typename Payload>
void DeviceBase::addRoute(std::string pattern, EventChannel<Payload>& event,
                          std::type_identity_t<ReportDecoder<Payload>> decode) {
    // Without a decoder the publisher stays empty: the route can still be found, but
    // routeInputReport publishes nothing for it. The route stores the event's address, so the
    // event must outlive it.
    m_routes.push_back(EventRoute{std::move(pattern), &event,
                                  decode ? publisher(event, std::move(decode)) : RoutePublisher{}});
}

void DeviceBase::setupEventListeners() {
    HidServiceEvents& link = m_hidService.events();
    link.deviceStatus.subscribe(
        [this](const DeviceStatusEvent& status) { m_events.deviceStatus.publish(status); });
    link.deviceInfo.subscribe(
        [this](const DeviceInfoEvent& info) { m_events.deviceInfo.publish(info); });
    link.inputReport.subscribe(
        [this](const InputReportEvent& report) { routeInputReport(report.data); });
}

// Builds the routing key from selected bytes in decimal. A report starting 5, 1, 7, 0 gives
// "5-1-7-0"; one starting 6, 2, 9, 9, 3 gives "6-2-3", as bytes 2 and 3 are passed over; one
// starting 14, 10, 4 gives "14-10-4". A short report ends the key early, and an empty one gives an
// empty key.
std::string DeviceBase::sdkEventKey(const Bytes& report) {
    std::vector<std::size_t> indices;
    if (!report.empty() && report[0] == 5)
        indices = {0, 1, 2, 3};
    else if (!report.empty() && report[0] == 6)
        indices = {0, 1, 4};
    else
        indices = {0, 1, 2};
    std::string key;
    for (std::size_t i : indices) {
        if (i >= report.size())
            break;
        if (!key.empty())
            key += '-';
        key += std::to_string(report[i]);
    }
    return key;
}

const DeviceBase::EventRoute* DeviceBase::routeFor(const std::string& eventKey) const {
    // The exact pass runs first, so a literal pattern wins over a wildcard one wherever it stands
    // in the list. Among wildcard patterns the one added first wins.
    for (const auto& route : m_routes)
        if (route.pattern == eventKey)
            return &route;
    for (const auto& route : m_routes)
        if (matchesRoutePattern(route.pattern, eventKey))
            return &route;
    return nullptr;
}

// Returns the pattern and not the key: "5-1-7-0" gives "5-1-*-0". The result is empty when no
// route fits.
std::string DeviceBase::routeKeyFor(const std::string& eventKey) const {
    const EventRoute* route = routeFor(eventKey);
    return route ? route->pattern : std::string();
}

void DeviceBase::routeInputReport(const Bytes& report) {
    // The answer to the double-lighting query tells how lighting bytes are laid out.
    if (report.size() > 3 && report[0] == 2 && report[1] == 10)
        m_lamp = QString::fromLatin1(report[3] == 1 ? Lamp::DoubleLighting : Lamp::SingleLighting);

    // m_lamp is updated before routing, so a decoder sees the layout given by the latest such
    // answer. It keeps that value until another one arrives.
    const EventRoute* route = routeFor(sdkEventKey(report));
    if (route && route->publish)
        route->publish(report, m_lamp);
}

QCoro::Task<std::vector<DeviceRecord>> DeviceBase::getDevices(bool isUpgrading) {
    m_devices = co_await m_hidService.devices(isUpgrading);
    co_return m_devices;
}

std::vector<DeviceRecord> DeviceBase::listAccessibleDevices() {
    m_devices = m_hidService.accessibleRecords();
    return m_devices;
}

QCoro::Task<std::optional<DeviceRecord>> DeviceBase::init(QString id) {
    m_id = id;
    // Emptied before connecting, so commands meant for the earlier connection are not sent on the
    // new one.
    dropQueuedCommands();
    co_return co_await m_hidService.initAndConnectDevice(id);
}

QCoro::Task<std::optional<bool>> DeviceBase::reconnection(HidDevicePtr device, QString id,
                                                          bool isUpgrading) {
    auto result = co_await m_hidService.reconnection(std::move(device), std::move(id), isUpgrading);
    // Done after the await, so commands queued while the reconnection ran are released as well.
    dropQueuedCommands();
    co_return result;
}

void DeviceBase::releaseQueuedCommands(bool withInFlight,
                                       const std::function<void(EntryPtr)>& release) {
    // Entries are gathered first and released last, because releasing one can resume a caller that
    // queues a new command at once. Doing that inside the loops would change the queues while they
    // are walked, or clear the new command unanswered.
    std::vector<EntryPtr> released;
    if (withInFlight && m_inFlight)
        released.push_back(m_inFlight);
    for (auto* queues : {&m_queues, &m_queuesMultiple}) {
        for (auto& [id, wrapper] : *queues) {
            for (auto& entry : wrapper.commandQueue)
                if (entry != m_inFlight)
                    released.push_back(entry);
            // This also removes the entry on the wire from its queue, so flush must check the
            // front before it pops.
            wrapper.commandQueue.clear();
            wrapper.isFlushing = false;
            // A flush suspended on an exchange compares this count with its own copy and leaves
            // when they differ.
            ++wrapper.generation;
        }
    }
    for (auto& entry : released)
        release(entry);
}

void DeviceBase::dropQueuedCommands() {
    // Commands that will never be sent are released with "timeout" so no caller waits forever.
    // The exchange on the wire finishes and completes its own entry.
    releaseQueuedCommands(false, [](const EntryPtr& entry) {
        // An entry does not record which kind of answer its caller awaits, so both completions are
        // settled: the single one fails, the multiple one yields an empty list.
        entry->single.reject(std::make_exception_ptr(Error(ErrorKind::Timeout, failure::kTimeout)));
        entry->multiple.resolve({});
    });
}

void DeviceBase::cancelExchanges() {
    // A caller resumed by the release may send again at once; while this count is above zero such
    // a command is refused instead of queued. A count, unlike a flag, stays right if a resumed
    // caller cancels again from within.
    ++m_refusing;
    releaseQueuedCommands(true, [](const EntryPtr& entry) {
        entry->single.reject(cancelledError());
        entry->multiple.reject(cancelledError());
    });
    --m_refusing;
}

DeviceBase::EntryPtr DeviceBase::makeEntry(std::vector<Frame> frames,
                                           std::optional<qint64> timeout) {
    auto entry = std::make_shared<CommandEntry>();
    entry->frames = std::move(frames);
    entry->timeout = timeout.value_or(m_defaultTimeout);
    // This is the moment of queueing, not of sending; it is handed to the HID service together
    // with the timeout when the entry's turn comes.
    entry->sendTime = m_clock.nowMs();
    return entry;
}

QCoro::Task<Bytes> DeviceBase::sendData(std::vector<Frame> frames, std::optional<qint64> timeout) {
    if (m_refusing)
        std::rethrow_exception(cancelledError());
    auto entry = makeEntry(std::move(frames), timeout);
    commandQueueWrapper().commandQueue.push_back(entry);
    // Both marks are checked because the two queues share one link. If either is being flushed,
    // the entry just waits: the running loop reaches it, or the hand-over at the end of flush
    // does.
    if (!commandQueueWrapper().isFlushing && !commandQueueWrapperMultiple().isFlushing)
        flushQueue();
    // The local shared pointer keeps the entry alive after flush has taken it off the queue.
    co_return co_await entry->single;
}

QCoro::Task<std::vector<Bytes>> DeviceBase::sendDataAndWaitMultiple(Frame frame,
                                                                    int expectedResponses,
                                                                    std::optional<qint64> timeout) {
    if (m_refusing)
        std::rethrow_exception(cancelledError());
    auto entry = makeEntry(std::vector<Frame>(1, frame), timeout);
    entry->expectedResponses = expectedResponses;
    commandQueueWrapperMultiple().commandQueue.push_back(entry);
    if (!commandQueueWrapper().isFlushing && !commandQueueWrapperMultiple().isFlushing)
        flushQueueMultiple();
    co_return co_await entry->multiple;
}

QCoro::Task<void> DeviceBase::sendDataNoResponse(Frame frame) {
    if (m_refusing)
        std::rethrow_exception(cancelledError());
    // Goes straight to the HID service without queueing, so it does not wait for an exchange in
    // progress.
    co_await m_hidService.sendDataNoResponse(frame);
}

// Strips the leading bytes the HID service reports: with one such byte, an answer of 65 bytes
// becomes 64. An answer shorter than that is returned unchanged.
Bytes DeviceBase::answerBytes(const Bytes& answer) const {
    const std::size_t leading = m_hidService.answerLeadingBytes();
    if (answer.size() < leading)
        return answer;
    return Bytes(answer.begin() + static_cast<std::ptrdiff_t>(leading), answer.end());
}

bool DeviceBase::isIdle() const {
    // Empty queues are not enough: after a release the old exchange can still be on the wire, and
    // m_exchangeDone shows it.
    if (m_inFlight || (m_exchangeDone && !m_exchangeDone->isDone()))
        return false;
    for (const auto* queues : {&m_queues, &m_queuesMultiple})
        for (const auto& [id, wrapper] : *queues)
            if (!wrapper.commandQueue.empty())
                return false;
    return true;
}

QCoro::Task<void> DeviceBase::waitForIdleLink() {
    // After the queues were emptied a new flush may start while the old exchange is still on the
    // wire; it waits for that one so answers are never shared between two exchanges.
    while (m_exchangeDone && !m_exchangeDone->isDone()) {
        // The copy keeps this completion alive while it is awaited, even if the member is
        // replaced. The loop then looks at the member again, since another exchange may have begun
        // meanwhile.
        auto pending = m_exchangeDone;
        co_await *pending;
    }
}

QCoro::Task<void> DeviceBase::flushQueue() {
    co_await flush(QueueKind::Single);
}

QCoro::Task<void> DeviceBase::flushQueueMultiple() {
    co_await flush(QueueKind::Multiple);
}

QCoro::Task<void> DeviceBase::flush(QueueKind kind) {
    // The reference is held across awaits, so the wrapper must stay in its map while a flush runs;
    // releaseQueuedCommands empties it without removing it.
    auto& wrapper = wrapperOf(kind);
    if (wrapper.isFlushing)
        co_return;
    wrapper.isFlushing = true;
    const quint64 generation = wrapper.generation;
    // The token can be asked after this object is gone, which a member could not. It is checked
    // after each step below that may resume foreign code.
    const FlowOwner::Token link = m_flushes.token();
    const auto idle = co_await m_flushes.attempt(waitForIdleLink());
    if (idle.cancelled())
        co_return; // the link is going away: nothing here may be touched

    // The head stays in the queue until its exchange is done.
    while (!wrapper.commandQueue.empty() && wrapper.isFlushing &&
           wrapper.generation == generation) {
        EntryPtr head = wrapper.commandQueue.front();
        m_inFlight = head;
        m_exchangeDone = std::make_shared<Completion<Done>>();
        // A local copy, so the completion resolved below is that of this exchange whatever the
        // member holds by then.
        auto exchangeDone = m_exchangeDone;
        auto outcome = co_await m_flushes.attempt(exchange(kind, head));
        if (!outcome.value)
            co_return; // cancelled: the link is going away, and it released the caller
        m_inFlight.reset();
        // If the queues were emptied during the exchange, the front may be a newer command, which
        // must not be dropped unsent.
        if (!wrapper.commandQueue.empty() && wrapper.commandQueue.front() == head)
            wrapper.commandQueue.pop_front();
        // Built while the object is known to exist, because stripping the answer needs the HID
        // service. The resulting closure owns the entry and the answer, so running it needs no
        // member.
        const Settlement settle = settlementOf(kind, head, std::move(*outcome.value));
        // Resolved before the caller is settled, so a caller that resumes finds the link free.
        // Waiting flushes may resume here, hence the check that follows.
        exchangeDone->resolve(Done{});
        if (link.isCancelled())
            co_return;
        settle();
        if (link.isCancelled())
            co_return; // the caller ended the link from its continuation
    }

    if (wrapper.generation != generation)
        co_return; // emptied meanwhile: a newer flush owns the marks now
    // Cleared only by the flush that still owns the generation. With generation 3 copied at the
    // start and 4 found here, it has already returned above.
    wrapper.isFlushing = false;
    // Hand over to the other queue.
    const QueueKind other = kind == QueueKind::Single ? QueueKind::Multiple : QueueKind::Single;
    // Commands that arrived in the other queue during this flush did not start one of their own,
    // so without this hand-over they would wait until another send.
    auto& otherWrapper = wrapperOf(other);
    if (!otherWrapper.commandQueue.empty() && !otherWrapper.isFlushing)
        flush(other);
}

QCoro::Task<DeviceBase::ExchangeOutcome> DeviceBase::exchange(QueueKind kind, EntryPtr head) {
    // The caller is completed only after the queue has moved on (see flush), so a caller that
    // queues its next command at once lines up behind the rest.
    // (Kept free of co_await in conditional expressions and of co_return in handlers: GCC 12
    // miscompiles both in coroutines.)
    ExchangeOutcome outcome;
    // Failures become part of the outcome, so one failed command does not end the flush loop and
    // the next still gets its turn.
    try {
        if (kind == QueueKind::Multiple) {
            outcome.answers = co_await m_hidService.sendReportAndWaitMultipleResponses(
                head->frames.front(), head->expectedResponses, head->sendTime, head->timeout);
        } else if (head->frames.size() == 1) {
            outcome.answer = co_await m_hidService.sendReportAndWaitResponse(
                head->frames.front(), head->sendTime, head->timeout);
        } else {
            outcome.answer = co_await m_hidService.sendMultipleReportsAndWaitResponse(
                head->frames, head->sendTime, head->timeout);
        }
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

DeviceBase::Settlement DeviceBase::settlementOf(QueueKind kind, EntryPtr head,
                                                ExchangeOutcome outcome) const {
    // Only one of the two completions has a caller waiting, and rejecting both reaches it without
    // asking which kind it is.
    if (outcome.failure) {
        return [head, failure = outcome.failure] {
            head->single.reject(failure);
            head->multiple.reject(failure);
        };
    }
    if (kind == QueueKind::Multiple)
        return [head, answers = std::move(outcome.answers)] { head->multiple.resolve(answers); };
    // An exchange that ended without an answer and without an exception is reported to the caller
    // as a timeout.
    if (!outcome.answer) {
        return [head] {
            head->single.reject(
                std::make_exception_ptr(Error(ErrorKind::Timeout, failure::kTimeout)));
        };
    }
    // Leading bytes are removed from a single answer only; the answers of a Multiple exchange are
    // passed on as received.
    return [head, bytes = answerBytes(*outcome.answer)] { head->single.resolve(bytes); };
}

} // namespace vantrel

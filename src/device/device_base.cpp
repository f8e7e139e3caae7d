#include "device/device_base.h"

#include "protocol/enums.h"
#include "protocol/error.h"
#include "protocol/supported_devices.h"

#include <algorithm>

namespace vantrel {

namespace {

// Answers read through an interface on another usage page carry this many leading bytes.
constexpr std::size_t kForeignUsagePageOffset = 4;

EventPayload rawReport(const Bytes& report, const QString&) {
    return report;
}

EventPayload decodeSwitchConfig(const Bytes& report, const QString&) {
    const int slot = report.size() > 3 ? report[3] : 0;
    const std::string_view name = nameOf(static_cast<enums::ConfigSlot>(slot)); // empty: no slot
    return SwitchConfigEvent{QString::fromLatin1(name.data(), int(name.size())), slot};
}

EventPayload decodeCustomCommand(const Bytes& report, const QString&) {
    return CustomCommandEvent{report.size() > 3 ? report[3] : 0};
}

EventDecoder flowFlag(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    return [b0, b1, b2](const Bytes& report, const QString&) -> EventPayload {
        return report.size() > 2 && report[0] == b0 && report[1] == b1 && report[2] == b2;
    };
}

// "*" stands for one or more decimal digits; the pattern must match the whole key.
QRegularExpression patternMatcher(const std::string& pattern) {
    QString re = QRegularExpression::escape(QString::fromStdString(pattern));
    re.replace(QStringLiteral("\\*"), QStringLiteral("[0-9]+"));
    return QRegularExpression(QRegularExpression::anchoredPattern(re));
}

} // namespace

DeviceBase::DeviceBase(HidBackend& backend, Clock& clock, std::vector<HidFilter> configs,
                       std::vector<int> usage, std::vector<int> usagePage, QObject* parent)
    : QObject(parent), m_clock(clock), m_configs(configs), m_usage(usage), m_usagePage(usagePage),
      m_hidService(backend, clock, configs, usage, usagePage), m_monitor(backend, this) {
    const std::vector<std::tuple<std::string, std::string, EventDecoder>> table = {
        {"2-3-1", SdkEvent::SWITCHCONFIG, decodeSwitchConfig},
        {"10-1-1", SdkEvent::CUSTOMCOMMAND, decodeCustomCommand},
        {"5-1-*-0", SdkEvent::LIGHTINGBASE, rawReport},
        {"5-1-*-1", SdkEvent::LIGHTINGPALETTE, rawReport},
        {"5-4-*-*", SdkEvent::LIGHTINGCUSTOM, rawReport},
        {"14-10-4", SdkEvent::VOICEFLOW, flowFlag(14, 10, 4)},
        {"15-6-4", SdkEvent::TOUCHFLOW, flowFlag(15, 6, 4)},
    };
    for (const auto& [pattern, event, decode] : table)
        m_routes.push_back(EventRoute{pattern, event, patternMatcher(pattern), decode});

    setupEventListeners();
    m_monitor.bindToDeviceBase(*this);
    m_monitor.startMonitoring();
}

DeviceBase::~DeviceBase() {
    *m_alive = false;
    dropQueuedCommands();
}

void DeviceBase::setupEventListeners() {
    m_hidService.subscribe(HidService::DEVICE_STATUS, [this](const EventPayload& payload) {
        emitEvent(SdkEvent::DEVICESTATUS, payload);
    });
    m_hidService.subscribe(HidService::DEVICE_INFO, [this](const EventPayload& payload) {
        emitEvent(SdkEvent::DEVICEINFO, payload);
    });
    m_hidService.subscribe(HidService::INPUT_REPORT, [this](const EventPayload& payload) {
        if (const auto* event = std::any_cast<InputReportEvent>(&payload))
            routeInputReport(event->data);
    });
}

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
    for (const auto& route : m_routes)
        if (route.pattern == eventKey)
            return &route;
    const QString key = QString::fromStdString(eventKey);
    for (const auto& route : m_routes)
        if (route.matcher.match(key).hasMatch())
            return &route;
    return nullptr;
}

std::string DeviceBase::routeKeyFor(const std::string& eventKey) const {
    const EventRoute* route = routeFor(eventKey);
    return route ? route->pattern : std::string();
}

void DeviceBase::routeInputReport(const Bytes& report) {
    // The answer to the double-lighting query tells how lighting bytes are laid out.
    if (report.size() > 3 && report[0] == 2 && report[1] == 10)
        m_lamp = QString::fromLatin1(report[3] == 1 ? Lamp::DoubleLighting : Lamp::SingleLighting);

    const EventRoute* route = routeFor(sdkEventKey(report));
    if (!route)
        return;
    EventPayload payload;
    try {
        payload = route->decode(report, m_lamp);
    } catch (...) {
        return; // A report too short for its decoder is not an event.
    }
    emitEvent(route->pattern, payload);
}

void DeviceBase::setEventDecoder(const std::string& event, EventDecoder decoder) {
    for (auto& route : m_routes)
        if (route.event == event)
            route.decode = decoder;
}

std::string DeviceBase::handlerKey(const std::string& name) const {
    // Routed events are stored under their table key, the others under their name.
    for (const auto& route : m_routes)
        if (route.event == name)
            return route.pattern;
    return name;
}

SubscriptionId DeviceBase::on(const std::string& name, EventHandler handler) {
    if (!handler)
        throw Error(failure::kHandlerNotCallable);
    const SubscriptionId id = m_nextHandlerId++;
    m_eventHandlers[handlerKey(name)].emplace_back(id, std::move(handler));
    return id;
}

void DeviceBase::off(const std::string& name, SubscriptionId id) {
    auto it = m_eventHandlers.find(handlerKey(name));
    if (it == m_eventHandlers.end())
        return;
    auto& list = it->second;
    auto found = std::find_if(list.begin(), list.end(),
                              [id](const auto& entry) { return entry.first == id; });
    if (found == list.end())
        return;
    list.erase(found);
    if (list.empty())
        m_eventHandlers.erase(it);
}

void DeviceBase::off(const std::string& name) {
    m_eventHandlers.erase(handlerKey(name));
}

void DeviceBase::emitEvent(const std::string& key, const EventPayload& payload) {
    auto it = m_eventHandlers.find(key);
    if (it == m_eventHandlers.end())
        return;
    const auto handlers = it->second;
    try {
        for (const auto& [id, handler] : handlers)
            handler(payload);
    } catch (...) {
        // A failing subscriber stops this occurrence only; the transport never sees it.
    }
}

QCoro::Task<std::vector<DeviceRecord>> DeviceBase::getDevices(bool isUpgrading) {
    m_devices = co_await m_hidService.devices(isUpgrading);
    co_return m_devices;
}

QCoro::Task<std::optional<DeviceRecord>> DeviceBase::init(QString id) {
    m_id = id;
    dropQueuedCommands();
    co_return co_await m_hidService.initAndConnectDevice(id);
}

QCoro::Task<std::optional<bool>> DeviceBase::reconnection(HidDevicePtr device, QString id,
                                                          bool isUpgrading) {
    auto result = co_await m_hidService.reconnection(std::move(device), std::move(id), isUpgrading);
    dropQueuedCommands();
    co_return result;
}

void DeviceBase::dropQueuedCommands() {
    // Commands that will never be sent are released with "timeout" so no caller waits forever.
    // The exchange on the wire finishes and completes its own entry.
    std::vector<EntryPtr> dropped;
    for (auto* queues : {&m_queues, &m_queuesMultiple}) {
        for (auto& [id, wrapper] : *queues) {
            for (auto& entry : wrapper.commandQueue)
                if (entry != m_inFlight)
                    dropped.push_back(entry);
            wrapper.commandQueue.clear();
            wrapper.isFlushing = false;
            ++wrapper.generation;
        }
    }
    for (auto& entry : dropped) {
        entry->single.reject(std::make_exception_ptr(Error(failure::kTimeout)));
        entry->multiple.resolve({});
    }
}

DeviceBase::EntryPtr DeviceBase::makeEntry(std::vector<Frame> frames,
                                           std::optional<qint64> timeout) {
    auto entry = std::make_shared<CommandEntry>();
    entry->frames = std::move(frames);
    entry->timeout = timeout.value_or(m_defaultTimeout);
    entry->sendTime = m_clock.nowMs();
    return entry;
}

QCoro::Task<Bytes> DeviceBase::sendData(std::vector<Frame> frames, std::optional<qint64> timeout) {
    auto entry = makeEntry(std::move(frames), timeout);
    commandQueueWrapper().commandQueue.push_back(entry);
    if (!commandQueueWrapper().isFlushing && !commandQueueWrapperMultiple().isFlushing)
        flushQueue();
    co_return co_await entry->single;
}

QCoro::Task<std::vector<Bytes>> DeviceBase::sendDataAndWaitMultiple(Frame frame,
                                                                    int expectedResponses,
                                                                    std::optional<qint64> timeout) {
    auto entry = makeEntry(std::vector<Frame>(1, frame), timeout);
    entry->expectedResponses = expectedResponses;
    commandQueueWrapperMultiple().commandQueue.push_back(entry);
    if (!commandQueueWrapper().isFlushing && !commandQueueWrapperMultiple().isFlushing)
        flushQueueMultiple();
    co_return co_await entry->multiple;
}

QCoro::Task<void> DeviceBase::sendDataNoResponse(Frame frame) {
    co_await m_hidService.sendDataNoResponse(frame);
}

Bytes DeviceBase::answerBytes(const Bytes& answer) const {
    const int page = m_hidService.deviceUsagePage();
    if (page == kUsagePageWired || page == kUsagePageReceiver ||
        answer.size() < kForeignUsagePageOffset)
        return answer;
    return Bytes(answer.begin() + kForeignUsagePageOffset, answer.end());
}

QCoro::Task<void> DeviceBase::waitForIdleLink() {
    // After the queues were emptied a new flush may start while the old exchange is still on the
    // wire; it waits for that one so answers are never shared between two exchanges.
    while (m_exchangeDone && !m_exchangeDone->isDone()) {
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
    auto& wrapper = wrapperOf(kind);
    if (wrapper.isFlushing)
        co_return;
    wrapper.isFlushing = true;
    const quint64 generation = wrapper.generation;
    const auto alive = m_alive;
    co_await waitForIdleLink();
    if (!*alive)
        co_return;

    // The head stays in the queue until its exchange is done.
    while (!wrapper.commandQueue.empty() && wrapper.isFlushing &&
           wrapper.generation == generation) {
        EntryPtr head = wrapper.commandQueue.front();
        m_inFlight = head;
        m_exchangeDone = std::make_shared<Completion<Done>>();
        auto exchangeDone = m_exchangeDone;
        Settlement settle = co_await exchange(kind, head);
        if (!*alive) {
            settle();
            co_return;
        }
        m_inFlight.reset();
        if (!wrapper.commandQueue.empty() && wrapper.commandQueue.front() == head)
            wrapper.commandQueue.pop_front();
        exchangeDone->resolve(Done{});
        if (!*alive)
            co_return;
        settle();
        if (!*alive)
            co_return;
    }

    if (wrapper.generation != generation)
        co_return; // emptied meanwhile: a newer flush owns the marks now
    wrapper.isFlushing = false;
    // Hand over to the other queue.
    const QueueKind other = kind == QueueKind::Single ? QueueKind::Multiple : QueueKind::Single;
    auto& otherWrapper = wrapperOf(other);
    if (!otherWrapper.commandQueue.empty() && !otherWrapper.isFlushing)
        flush(other);
}

QCoro::Task<DeviceBase::Settlement> DeviceBase::exchange(QueueKind kind, EntryPtr head) {
    // The caller is completed only after the queue has moved on (see flush), so a caller that
    // queues its next command at once lines up behind the rest.
    // (Kept free of co_await in conditional expressions and of co_return in handlers: GCC 12
    // miscompiles both in coroutines.)
    std::exception_ptr failure;
    std::vector<Bytes> answers;
    std::optional<Bytes> answer;
    try {
        if (kind == QueueKind::Multiple) {
            answers = co_await m_hidService.sendReportAndWaitMultipleResponses(
                head->frames.front(), head->expectedResponses, head->sendTime, head->timeout);
        } else if (head->frames.size() == 1) {
            answer = co_await m_hidService.sendReportAndWaitResponse(head->frames.front(),
                                                                     head->sendTime, head->timeout);
        } else {
            answer = co_await m_hidService.sendMultipleReportsAndWaitResponse(
                head->frames, head->sendTime, head->timeout);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    Settlement settle;
    if (failure) {
        settle = [head, failure] {
            head->single.reject(failure);
            head->multiple.reject(failure);
        };
    } else if (kind == QueueKind::Multiple) {
        settle = [head, answers] { head->multiple.resolve(answers); };
    } else if (!answer) {
        settle = [head] { head->single.reject(std::make_exception_ptr(Error(failure::kTimeout))); };
    } else {
        settle = [head, bytes = answerBytes(*answer)] { head->single.resolve(bytes); };
    }
    co_return settle;
}

} // namespace vantrel

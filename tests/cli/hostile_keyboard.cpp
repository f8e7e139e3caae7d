/*
 * Runs vantrelctl against a virtual keyboard whose answers can be falsified on their way out. The
 * constructor builds the server from a model and a behaviour and starts it listening; run() then
 * points the command at its socket. Each answer passes through the behaviour, and the reports that
 * returns are sent in its place.
 */
#include "hostile_keyboard.h"

#include "sim/virtual_keyboard.h"
#include "tools/sim/sim_server.h"

#include <QTimer>

#include <algorithm>
#include <memory>

namespace vantrel::test {

namespace {

bool startsWith(const Bytes& answer, const Bytes& prefix) {
    return answer.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), answer.begin());
}

// The sim server with a behaviour between the keyboard and the socket.
class BehavingServer : public sim::SimServer {
public:
    BehavingServer(const sim::Model& model, HostileBehaviour behaviour)
        : SimServer(model), m_behaviour(std::move(behaviour)) {}

protected:
    // Every report sent keeps the id and delay of the answer it replaces; an empty result sends
    // nothing.
    void deliver(std::uint8_t reportId, Bytes data, std::int64_t delayMs) override {
        for (Bytes& report : m_behaviour(data, *this))
            SimServer::deliver(reportId, std::move(report), delayMs);
    }

private:
    HostileBehaviour m_behaviour;
};

} // namespace

// The factory moves the behaviour out, so only the first server it builds gets it.
HostileKeyboard::HostileKeyboard(HostileBehaviour behaviour, const sim::Model& model)
    : m_server([&] { return new BehavingServer(model, std::move(behaviour)); }) {
    const QString path = socketPath();
    m_server.withServer([&](sim::SimServer& server) {
        server.keyboard().setRecording(false);
        m_listening = server.listenOn(path);
    });
}

CliRun HostileKeyboard::run(const QStringList& arguments) const {
    return runVantrelctl(QStringList{QStringLiteral("--device"), "socket:" + socketPath()} +
                         arguments);
}

HostileBehaviour changeAnswerByte(Bytes prefix, std::size_t offset, std::uint8_t value) {
    return [prefix = std::move(prefix), offset, value](const Bytes& answer, sim::SimServer&) {
        Bytes sent = answer;
        // The offset counts from the start of the answer, prefix included; one past the end
        // changes nothing.
        if (startsWith(sent, prefix) && offset < sent.size())
            sent[offset] = value;
        return std::vector<Bytes>{sent};
    };
}

HostileBehaviour stopAnsweringAfter(Bytes prefix, int count, bool unplug) {
    // Copies of the returned function share this count.
    auto sent = std::make_shared<int>(0);
    return [prefix = std::move(prefix), count, unplug, sent](const Bytes& answer,
                                                             sim::SimServer& server) {
        // Only matching answers are counted: with a count of 3, those that find 0, 1 or 2 pass and
        // the fourth is dropped.
        if (!startsWith(answer, prefix) || (*sent)++ < count)
            return std::vector<Bytes>{answer};
        // The counter is already raised here, so count + 1 marks the first dropped answer and the
        // unplug is posted once. The zero timer runs it from the event loop, after this call has
        // returned.
        if (unplug && *sent == count + 1)
            QTimer::singleShot(0, &server, [&server] { server.keyboard().unplug(); });
        return std::vector<Bytes>{};
    };
}

} // namespace vantrel::test

#pragma once

// A keyboard that misbehaves, for driving the real vantrelctl: the virtual keyboard served on a
// socket from its own thread, with every answer passed through a behaviour that may change it,
// drop it, or unplug the keyboard.

#include "protocol/frame.h"
#include "sim/model.h"
#include "sim/sim_test_support.h"
#include "support/cli_process.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace vantrel::test {

// What the keyboard sends instead of `answer` (nothing: it stays silent). It may also unplug
// the keyboard through `server`.
using HostileBehaviour =
    std::function<std::vector<Bytes>(const Bytes& answer, sim::SimServer& server)>;

class HostileKeyboard {
public:
    explicit HostileKeyboard(HostileBehaviour behaviour,
                             const sim::Model& model = sim::modelByName("vantrel75"));

    bool started() const { return m_listening; }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("hostile.sock")); }
    // vantrelctl with --device socket:… and the arguments.
    CliRun run(const QStringList& arguments) const;

private:
    QTemporaryDir m_dir;
    ThreadedSimServer m_server;
    bool m_listening = false;
};

// Behaviours.
// Answers whose first bytes are `prefix` get `value` at `offset`; others pass unchanged.
HostileBehaviour changeAnswerByte(Bytes prefix, std::size_t offset, std::uint8_t value);
// Answers whose first bytes are `prefix` are sent only `count` times; later ones are dropped,
// or with `unplug` the keyboard leaves instead of sending the next.
HostileBehaviour stopAnsweringAfter(Bytes prefix, int count, bool unplug);

} // namespace vantrel::test

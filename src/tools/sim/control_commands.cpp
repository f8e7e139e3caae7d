/*
 * Maps a typed line to a handler that acts on the simulated keyboard. The constructor fills the
 * command table, and execute splits a line into words, looks up the first and passes the rest to
 * its handler. Handlers check their arguments with parseCount and parseHex before touching the
 * keyboard, so a mistyped line changes nothing and comes back as a usage message.
 */
#include "tools/sim/control_commands.h"

#include "tools/sim/sim_server.h"
// Lighting.
#include "sim/lighting_part.h"

#include <QRegularExpression>

namespace vantrel::sim {

namespace {

Bytes toBytes(const QByteArray& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

} // namespace

// Text that is not a decimal number, is negative or overflows 64 bits returns false and leaves the
// target as it was, so callers test the result before using it.
bool parseCount(const QString& text, qint64* value) {
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < 0)
        return false;
    *value = number;
    return true;
}

bool parseHex(const QString& text, QByteArray* bytes) {
    // The check comes before fromHex because that function skips characters it does not know
    // instead of failing. "0a01" gives two bytes; "0a0" and an empty string are refused.
    static const QRegularExpression hexDigits(QStringLiteral("^([0-9a-fA-F]{2})+$"));
    if (!hexDigits.match(text).hasMatch())
        return false;
    *bytes = QByteArray::fromHex(text.toLatin1());
    return true;
}

// The handlers keep a reference to the server, so it must outlive this object. The help handler
// keeps this pointer, so the object must also stay where it was built.
ControlCommands::ControlCommands(SimServer& server) {
    add(QStringLiteral("unplug"), QStringLiteral("unplug"), [&server](const QStringList&) {
        server.keyboard().unplug();
        return ControlReply{};
    });
    add(QStringLiteral("replug"), QStringLiteral("replug MS"), [&server](const QStringList& args) {
        qint64 ms = 0;
        if (args.size() != 1 || !parseCount(args[0], &ms))
            return ControlReply::failure(QStringLiteral("usage: replug MS"));
        server.keyboard().replug(ms);
        return ControlReply{};
    });
    add(QStringLiteral("send"), QStringLiteral("send HEX"), [&server](const QStringList& args) {
        QByteArray bytes;
        // Joining the words lets bytes be typed apart: "send 0a 01" equals "send 0a01". With no
        // words the joined text is empty, which parseHex refuses.
        if (!parseHex(args.join(QString()), &bytes))
            return ControlReply::failure(QStringLiteral("usage: send HEX (whole bytes)"));
        server.keyboard().sendUnsolicited(toBytes(bytes));
        return ControlReply{};
    });
    add(QStringLiteral("answer"), QStringLiteral("answer PREFIX HEX"),
        [&server](const QStringList& args) {
            QByteArray prefix;
            QByteArray report;
            if (args.size() != 2 || !parseHex(args[0], &prefix) || !parseHex(args[1], &report))
                return ControlReply::failure(QStringLiteral("usage: answer PREFIX HEX"));
            server.keyboard().answerInstead(toBytes(prefix), toBytes(report));
            return ControlReply{};
        });
    add(QStringLiteral("quiet"), QStringLiteral("quiet N"), [&server](const QStringList& args) {
        qint64 n = 0;
        // The upper bound is tested while the number still has 64 bits, so the cast below cannot
        // change it.
        if (args.size() != 1 || !parseCount(args[0], &n) || n > INT_MAX)
            return ControlReply::failure(QStringLiteral("usage: quiet N"));
        server.keyboard().stayQuietFor(static_cast<int>(n));
        return ControlReply{};
    });
    add(QStringLiteral("latency"), QStringLiteral("latency MS"),
        [&server](const QStringList& args) {
            qint64 ms = 0;
            if (args.size() != 1 || !parseCount(args[0], &ms))
                return ControlReply::failure(QStringLiteral("usage: latency MS"));
            server.keyboard().setLatency(ms);
            return ControlReply{};
        });
    // Keys, travel and global settings: the user's own keys switch the profile (counted from 1)
    // or the mode, and the keyboard reports it.
    add(QStringLiteral("profile"), QStringLiteral("profile N (1-4)"),
        [&server](const QStringList& args) {
            qint64 n = 0;
            if (args.size() != 1 || !parseCount(args[0], &n) || n < 1 || n > kProfileCount)
                return ControlReply::failure(QStringLiteral("usage: profile N (1-4)"));
            // The typed number counts from 1 and the keyboard call from 0, so "profile 1" passes
            // 0.
            server.keyboard().switchProfileOnKeyboard(static_cast<int>(n - 1));
            return ControlReply{};
        });
    add(QStringLiteral("mode"), QStringLiteral("mode N (0-255)"),
        [&server](const QStringList& args) {
            qint64 n = 0;
            // parseCount has already refused negative numbers, so only the upper end is left to
            // check.
            if (args.size() != 1 || !parseCount(args[0], &n) || n > 255)
                return ControlReply::failure(QStringLiteral("usage: mode N (0-255)"));
            server.keyboard().sendModeNotice(static_cast<int>(n));
            return ControlReply{};
        });
    // Lighting: the keyboard's own light keys change the main area's effect or switch it, and
    // the keyboard reports the new base record.
    add(QStringLiteral("light"), QStringLiteral("light MODE|on|off"),
        [&server](const QStringList& args) {
            const auto usage = QStringLiteral("usage: light MODE (0-255) | on | off");
            if (args.size() != 1)
                return ControlReply::failure(usage);
            qint64 mode = 0;
            bool changed = false;
            const QString& word = args[0];
            // The two words are tried before the number; whatever is neither, such as "256" or
            // "dim", ends in the usage message.
            if (word == QLatin1String("on") || word == QLatin1String("off"))
                changed = switchLightingOnKeyboard(server.keyboard(), word == QLatin1String("on"));
            else if (parseCount(word, &mode) && mode <= 255)
                changed = setLightingModeOnKeyboard(server.keyboard(), static_cast<int>(mode));
            else
                return ControlReply::failure(usage);
            if (!changed)
                return ControlReply::failure(QStringLiteral("this keyboard has no lighting"));
            return ControlReply{};
        });
    add(QStringLiteral("quit"), QStringLiteral("quit"), [](const QStringList&) {
        // The handler stops nothing itself; it only sets the quit flag in the reply for the caller
        // to act on.
        return ControlReply{true, {}, true};
    });
    // The list is built when help runs, so commands added after construction appear in it too.
    add(QStringLiteral("help"), QStringLiteral("help"), [this](const QStringList&) {
        return ControlReply{true, usages().join(QLatin1Char('\n')), false};
    });
}

void ControlCommands::add(const QString& name, const QString& usage, Handler handler) {
    m_commands[name] = Command{usage, std::move(handler)};
}

ControlReply ControlCommands::execute(const QString& line) const {
    const QString trimmed = line.trimmed();
    // The default reply is ok with no message, so a skipped line looks like a successful silent
    // command.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
        return {};
    // Splitting on runs of white space after trimming leaves no empty words: "replug   500" gives
    // "replug" and "500".
    QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
    const QString name = words.takeFirst();
    const auto it = m_commands.find(name);
    if (it == m_commands.end())
        return ControlReply::failure(QStringLiteral("unknown command: %1 (try help)").arg(name));
    return it->second.handler(words);
}

QStringList ControlCommands::usages() const {
    QStringList lines;
    // The map is sorted by name, so help lists the commands alphabetically, whatever the order
    // they were added in.
    for (const auto& [name, command] : m_commands)
        lines.append(command.usage);
    return lines;
}

} // namespace vantrel::sim

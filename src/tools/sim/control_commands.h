#pragma once

// The control lines vantrel-sim reads on its standard input while it serves a keyboard
// ("unplug", "replug 500", "send 0a01…"). Each command is a name with its handler, so features
// add their own (for example switching the stored profile).

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace vantrel::sim {

class SimServer;

struct ControlReply {
    bool ok = true;
    QString message; // for the person typing; empty when there is nothing to say
    bool quit = false;

    static ControlReply failure(const QString& why) { return {false, why, false}; }
};

class ControlCommands {
public:
    using Handler = std::function<ControlReply(const QStringList& args)>;

    // Registers the built-in commands acting on `server`.
    explicit ControlCommands(SimServer& server);

    // Adds or replaces a command. `usage` is shown by "help" and on wrong use.
    void add(const QString& name, const QString& usage, Handler handler);
    // Runs one line. Blank lines and lines starting with '#' do nothing.
    ControlReply execute(const QString& line) const;
    QStringList usages() const;

private:
    struct Command {
        QString usage;
        Handler handler;
    };
    std::map<QString, Command> m_commands;
};

// Helpers for handlers: a whole non-negative number, and bytes written in hexadecimal.
bool parseCount(const QString& text, qint64* value);
bool parseHex(const QString& text, QByteArray* bytes);

} // namespace vantrel::sim

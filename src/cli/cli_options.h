#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::cli {

// The forms of --device that name a keyboard rather than a way of finding them.
inline constexpr QLatin1String kSocketPrefix("socket:");
inline constexpr QLatin1String kSerialPrefix("serial:");
inline constexpr QLatin1String kPathPrefix("path:");

// Global options that come before the command.
struct CliOptions {
    // auto | sim | socket:PATH, or serial:SN | path:PATH to pick one of the keyboards found.
    QString device = QStringLiteral("auto");
    QString deviceDir; // watch a directory of virtual keyboards
    QString simModel = QStringLiteral("vantrel75");
    bool simModelGiven = false;
    bool json = false;
    bool trace = false;
    bool quickLoad = false; // `load` reads the key map by rows and every travel once
    bool waitForKeyboard = false; // wait while another program holds the keyboard
    bool noBackup = false; // no automatic backup before a factory reset, restore or flash
    std::optional<qint64> timeoutMs;
    bool help = false;
    bool version = false;
    QStringList command; // the command and its own arguments
};

// Throws UsageError for unknown options, missing values and options that name different
// keyboards.
CliOptions parseCliOptions(const QStringList& arguments);

QString usageText();

} // namespace vantrel::cli

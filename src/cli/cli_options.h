#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::cli {

// Global options that come before the command.
struct CliOptions {
    QString device = QStringLiteral("auto"); // auto | sim | socket:PATH
    QString deviceDir;                       // watch a directory of virtual keyboards
    QString simModel = QStringLiteral("vantrel75");
    bool json = false;
    bool trace = false;
    std::optional<qint64> timeoutMs;
    bool help = false;
    QStringList command; // the command and its own arguments
};

// Throws UsageError for unknown options or missing values.
CliOptions parseCliOptions(const QStringList& arguments);

QString usageText();

} // namespace vantrel::cli

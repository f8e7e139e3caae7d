#pragma once

// A fresh vantrel-sim per test and vantrelctl runs against it over its socket.

#include "support/cli_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <gtest/gtest.h>

namespace vantrel::test {

class SimCliTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_sim.started()); }

    QStringList deviceArgs() const {
        return {QStringLiteral("--device"), QStringLiteral("socket:") + m_sim.socketPath()};
    }

    CliRun run(const QStringList& args) { return runVantrelctl(deviceArgs() + args); }

    // Runs with --json, expects success and yields the parsed document.
    QJsonValue json(const QStringList& args) {
        const CliRun result = run(QStringList{QStringLiteral("--json")} + args);
        EXPECT_EQ(result.exitCode, 0)
            << args.join(' ').toStdString() << ": " << result.err.toStdString();
        const QJsonDocument doc = QJsonDocument::fromJson(result.out.toUtf8());
        EXPECT_FALSE(doc.isNull()) << result.out.toStdString();
        return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }

    // Runs with --trace, expects success and yields the trace (stderr).
    QString trace(const QStringList& args) {
        const CliRun result = run(QStringList{QStringLiteral("--trace")} + args);
        EXPECT_EQ(result.exitCode, 0)
            << args.join(' ').toStdString() << ": " << result.err.toStdString();
        return result.err;
    }

    SimServer m_sim;
};

inline QJsonArray intArray(std::initializer_list<int> values) {
    QJsonArray array;
    for (int value : values)
        array.append(value);
    return array;
}

} // namespace vantrel::test

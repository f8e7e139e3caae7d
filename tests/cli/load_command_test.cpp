// `vantrelctl load` over vantrel-sim's socket: the full and the quick load, counted.

#include "sim_cli_fixture.h"

using namespace vantrel::test;

namespace {

class LoadCommand : public SimCliTest {};

TEST_F(LoadCommand, QuickLoadNeedsAtMostFortyPercentOfTheExchanges) {
    const QJsonObject full = json({QStringLiteral("load")}).toObject();
    const QJsonObject quick =
        json({QStringLiteral("--quick-load"), QStringLiteral("load")}).toObject();
    EXPECT_EQ(full["load"].toString(), "full");
    EXPECT_EQ(quick["load"].toString(), "quick");
    // 6 rows of 21 columns; over four layers that makes the 504 key codes counted below.
    EXPECT_EQ(full["keys"].toInt(), 126);
    const qint64 fullExchanges = full["exchanges"].toInteger();
    const qint64 quickExchanges = quick["exchanges"].toInteger();
    // Six layout styles, six layout rows and 504 key codes at least in the full load.
    EXPECT_GT(fullExchanges, 516);
    // The lower bound keeps a quick load that reads next to nothing from passing the ratio check.
    EXPECT_GT(quickExchanges, 30);
    // Multiplying both sides keeps the 40 % limit in whole numbers: a full load of 600 exchanges
    // would allow a quick one of up to 240.
    EXPECT_LE(quickExchanges * 10, fullExchanges * 4) << quickExchanges << " of " << fullExchanges;
}

// Only the fixed wording is checked, as the figures between may vary from run to run.
TEST_F(LoadCommand, TextOutputNamesTheLoadAndItsExchanges) {
    const CliRun result = run({QStringLiteral("--quick-load"), QStringLiteral("load")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith("Loaded (quick load): ")) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(" exchanges in ")) << result.out.toStdString();
}

// This simulator is separate from the fixture's own, so the command is started directly with its
// socket path. The short timeout bounds the wait, and status 1 is expected, as for other keyboards
// that stop answering without being unplugged.
TEST_F(LoadCommand, ASilentKeyboardFailsTheLoadWithAMessage) {
    SimServer silent({"--quiet", "3"});
    ASSERT_TRUE(silent.started());
    const CliRun result = runVantrelctl(
        {"--device", QStringLiteral("socket:") + silent.socketPath(), "--timeout", "200", "load"});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("Loading the keyboard's data failed"))
        << result.err.toStdString();
}

} // namespace

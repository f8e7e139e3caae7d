// A keyboard that claims absurd list lengths (vantrel-sim answering wrongly on purpose): the
// command refuses the claim before reading a single entry, instead of reading for hours.

#include "cli/sim_cli_fixture.h"

namespace vantrel::test {
namespace {

class ClaimedCounts : public SimCliTest {};

TEST_F(ClaimedCounts, ListsLongerThanTheProtocolAllowsAreRefusedUnread) {
    struct Row {
        const char* prefix;    // the request the keyboard answers wrongly
        const char* answer;    // what it answers instead
        QStringList arguments; // the command
        const char* says;      // in the refusal
        const char* neverSent; // the entry reads that must not go out
    };
    const Row rows[] = {
        // Two speakers, 16 bits at 16000 Hz, room for 64 mappings, 65535 mappings stored.
        {"0e01",
         "0e010210803e4000ffff0f01",
         {"voice", "mappings"},
         "65535 key mappings, more than the 1008",
         "-> [0] 0e 0f"},
        // Macro 2 in use, 65535 actions.
        {"070102",
         "07010201ffff010000",
         {"macro", "get", "2"},
         "macro 2 holds 65535 actions, more than the 3840",
         "-> [0] 07 03"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        m_sim.control(QStringLiteral("answer %1 %2").arg(row.prefix, row.answer));
        const CliRun result = run(QStringList{"--trace"} + row.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(row.says)) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains(row.neverSent)) << result.err.toStdString();
    }
}

} // namespace
} // namespace vantrel::test

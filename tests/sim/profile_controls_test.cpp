// The vantrel-sim control lines that play the user's own keys: switching the profile (counted
// from 1) and the mode, each reported by the keyboard on its own.

#include "tools/sim/control_commands.h"
#include "tools/sim/sim_server.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

struct ControlCase {
    const char* line;
    bool ok;
    Bytes report; // the keyboard's unsolicited report; empty when none
};

TEST(ProfileControls, SwitchProfileOrModeAndReportIt) {
    const std::vector<ControlCase> cases = {
        {"profile 3", true, {2, 3, 1, 2}}, {"profile 1", true, {2, 3, 1, 0}},
        {"mode 7", true, {10, 1, 1, 7}},   {"profile 0", false, {}},
        {"profile 5", false, {}},          {"profile x", false, {}},
        {"mode 256", false, {}},           {"mode", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        sim::SimServer server(sim::modelByName("vantrel75"));
        sim::ControlCommands commands(server);
        EXPECT_EQ(commands.execute(QString::fromLatin1(c.line)).ok, c.ok);
        const auto& traffic = server.keyboard().traffic();
        if (c.report.empty()) {
            EXPECT_TRUE(traffic.empty());
            continue;
        }
        ASSERT_EQ(traffic.size(), 1u);
        EXPECT_TRUE(traffic[0].unsolicited);
        EXPECT_EQ(Bytes(traffic[0].data.begin(), traffic[0].data.begin() + 4), c.report);
        if (c.report[0] == 2) {
            EXPECT_EQ(server.keyboard().state().profileSlot, c.report[3]);
        }
    }
}

} // namespace
} // namespace vantrel

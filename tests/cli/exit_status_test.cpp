// vantrelctl's exit status follows the kind of the failure, whatever its text.

#include "cli/cli_errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel::cli {
namespace {

TEST(ExitStatus, FollowsTheErrorKind) {
    struct Row {
        ErrorKind kind;
        int status;
    };
    const std::vector<Row> rows = {
        {ErrorKind::BadInput, 64}, {ErrorKind::KeyboardGone, 2}, {ErrorKind::Failed, 1},
        {ErrorKind::Timeout, 1},   {ErrorKind::Cancelled, 1},    {ErrorKind::Refused, 1},
        {ErrorKind::BadAnswer, 1}, {ErrorKind::BadFile, 65},
    };
    for (const Row& row : rows)
        EXPECT_EQ(exitStatusFor(row.kind), row.status) << errorKindName(row.kind);
}

// Input refused once the keyboard was asked (a slot or area it turns out not to have) is not a
// bad command line; every other kind keeps its status.
TEST(ExitStatus, BadInputAfterTalkingToTheKeyboardIsNotAUsageError) {
    EXPECT_EQ(exitStatusFor(ErrorKind::BadInput, false), 64);
    EXPECT_EQ(exitStatusFor(ErrorKind::BadInput, true), 1);
    EXPECT_EQ(exitStatusFor(ErrorKind::BadFile, true), 65);
    EXPECT_EQ(exitStatusFor(ErrorKind::KeyboardGone, true), 2);
}

} // namespace
} // namespace vantrel::cli

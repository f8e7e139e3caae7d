#include "ui/toast.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace vantrel::ui {
namespace {

// A failed flow shows an error toast unless its owner cancelled it.
TEST(FailureToast, FollowsTheErrorKind) {
    struct Row {
        ErrorKind kind;
        std::optional<ToastKind> toast;
    };
    const std::vector<Row> rows = {
        {ErrorKind::Failed, ToastKind::Error},   {ErrorKind::Timeout, ToastKind::Error},
        {ErrorKind::Cancelled, std::nullopt},    {ErrorKind::KeyboardGone, ToastKind::Error},
        {ErrorKind::Refused, ToastKind::Error},  {ErrorKind::BadAnswer, ToastKind::Error},
        {ErrorKind::BadInput, ToastKind::Error},
    };
    for (const Row& row : rows)
        EXPECT_EQ(toastKindForFailure(row.kind), row.toast) << errorKindName(row.kind);
}

} // namespace
} // namespace vantrel::ui

#include "ui/toast.h"

#include <QWidget>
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

// A caught failure shows its own text, and none when it was cancelled.
TEST(FailureToast, ACaughtFailureShowsItsText) {
    QWidget area;
    ToastHost host(&area);
    const Toast* timeout =
        host.showFailure(std::make_exception_ptr(Error(ErrorKind::Timeout, "timeout")));
    ASSERT_NE(timeout, nullptr);
    EXPECT_EQ(timeout->kind(), ToastKind::Error);
    EXPECT_EQ(timeout->text(), QStringLiteral("timeout"));
    EXPECT_EQ(host.showFailure(std::make_exception_ptr(Error(ErrorKind::Cancelled, "cancelled"))),
              nullptr);
    const Toast* other = host.showFailure(std::make_exception_ptr(42));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->text(), QStringLiteral("unknown failure"));
}

} // namespace
} // namespace vantrel::ui

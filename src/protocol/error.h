#pragma once

#include <stdexcept>
#include <string>

namespace vantrel {

// A failure of an exchange with the keyboard or of decoding its answer. The text is shown to
// the user as it stands (some texts are the keyboard vendor's fixed messages).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
    std::string text() const { return what(); }
};

// The fixed failure texts of the device link.
namespace failure {
inline constexpr const char* kTimeout = "timeout";
inline constexpr const char* kNoManager = "InputReportManager未初始化";
inline constexpr const char* kNoDevice = "当前没有设备";
inline constexpr const char* kRetryPrefix = "发送/接收数据失败，已重试 ";
inline constexpr const char* kRetryMiddle = " 次: ";
inline constexpr const char* kUnsupportedOperation = "不支持的运算类型";
inline constexpr const char* kHandlerNotCallable = "Handler must be a function";
inline constexpr const char* kShortAnswer = "answer too short";
} // namespace failure

} // namespace vantrel

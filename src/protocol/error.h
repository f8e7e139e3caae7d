#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel {

// What kind of failure an Error is. Callers decide from the kind (exit codes, toasts, whether a
// flow was merely cancelled), never from the text.
enum class ErrorKind {
    Failed,       // any other failure of an exchange or operation
    Timeout,      // the keyboard did not answer in time
    Cancelled,    // the flow's owner went away (window closed, device switched, unplugged)
    KeyboardGone, // no keyboard is open, or it left during the exchange
    Refused,      // the keyboard answered that it did not accept the request
    BadAnswer,    // the keyboard's answer could not be decoded
    BadInput,     // the caller's input was refused before anything was sent
    BadFile,      // an input file could not be read or does not hold what it should
};

// The stable name of a kind, for traces and JSON output.
constexpr std::string_view errorKindName(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::Failed:
        return "failed";
    case ErrorKind::Timeout:
        return "timeout";
    case ErrorKind::Cancelled:
        return "cancelled";
    case ErrorKind::KeyboardGone:
        return "keyboardGone";
    case ErrorKind::Refused:
        return "refused";
    case ErrorKind::BadAnswer:
        return "badAnswer";
    case ErrorKind::BadInput:
        return "badInput";
    case ErrorKind::BadFile:
        return "badFile";
    }
    return "failed";
}

// A failure of an exchange with the keyboard or of decoding its answer. The text is shown to
// the user as it stands (some texts are the keyboard vendor's fixed messages).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : Error(ErrorKind::Failed, text) {}
    Error(ErrorKind kind, const std::string& text) : std::runtime_error(text), m_kind(kind) {}
    std::string text() const { return what(); }
    ErrorKind kind() const { return m_kind; }

private:
    ErrorKind m_kind;
};

// The kind of a caught failure: an Error's own kind, Failed for anything else.
inline ErrorKind errorKindOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& e) {
        return e.kind();
    } catch (...) {
        return ErrorKind::Failed;
    }
}

// The text of a caught failure: what() of a standard exception, a fixed text for anything else.
inline std::string failureTextOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

// The fixed failure texts of the device link.
namespace failure {
inline constexpr const char* kTimeout = "timeout";
inline constexpr const char* kCancelled = "cancelled";
inline constexpr const char* kNoManager = "InputReportManager未初始化";
inline constexpr const char* kNoDevice = "当前没有设备";
inline constexpr const char* kRetryPrefix = "发送/接收数据失败，已重试 ";
inline constexpr const char* kRetryMiddle = " 次: ";
inline constexpr const char* kUnsupportedOperation = "不支持的运算类型";
inline constexpr const char* kHandlerNotCallable = "Handler must be a function";
inline constexpr const char* kShortAnswer = "answer too short";
inline constexpr const char* kKeyboardLeft =
    "the keyboard went away during the exchange; plug it in again and retry";
} // namespace failure

} // namespace vantrel

#pragma once

#include "protocol/error.h"

#include <string>

namespace vantrel::cli {

// Exit statuses of vantrelctl.
enum ExitCode {
    kExitOk = 0,
    kExitDeviceFailure = 1, // the keyboard refused, failed or did not answer
    kExitNoDevice = 2,      // no keyboard found, or it could not be opened
    kExitUsage = 64,        // bad command line (nothing was sent)
    kExitBadFile = 65,      // an input file could not be read or is not what the command takes
};

// The exit status of a command that failed with an Error of `kind`.
constexpr ExitCode exitStatusFor(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::BadInput:
        return kExitUsage;
    case ErrorKind::BadFile:
        return kExitBadFile;
    case ErrorKind::KeyboardGone:
        return kExitNoDevice;
    case ErrorKind::Failed:
    case ErrorKind::Timeout:
    case ErrorKind::Cancelled:
    case ErrorKind::Refused:
    case ErrorKind::BadAnswer:
        return kExitDeviceFailure;
    }
    return kExitDeviceFailure;
}

// The exit status of a failure of a run that has or has not written to the keyboard yet: input
// refused once the keyboard was asked (an area, slot or clip it turns out not to have) is not a
// bad command line but the keyboard's limit.
constexpr ExitCode exitStatusFor(ErrorKind kind, bool sentToKeyboard) {
    return kind == ErrorKind::BadInput && sentToKeyboard ? kExitDeviceFailure : exitStatusFor(kind);
}

// Bad input on the command line, refused before anything is sent: an Error of kind BadInput.
class UsageError : public Error {
public:
    explicit UsageError(const std::string& text) : Error(ErrorKind::BadInput, text) {}
};

// An input file that cannot be read or does not hold what the command takes: an Error of kind
// BadFile.
class BadFileError : public Error {
public:
    explicit BadFileError(const std::string& text) : Error(ErrorKind::BadFile, text) {}
};

// No keyboard to talk to, or it cannot be opened: an Error of kind KeyboardGone.
class NoDeviceError : public Error {
public:
    explicit NoDeviceError(const std::string& text) : Error(ErrorKind::KeyboardGone, text) {}
};

} // namespace vantrel::cli

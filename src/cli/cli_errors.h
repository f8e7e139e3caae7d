#pragma once

#include <stdexcept>
#include <string>

namespace vantrel::cli {

// Exit statuses of vantrelctl.
enum ExitCode {
    kExitOk = 0,
    kExitDeviceFailure = 1, // the keyboard refused, failed or did not answer
    kExitNoDevice = 2,      // no keyboard found, or it could not be opened
    kExitUsage = 64,        // bad command line (nothing was sent)
};

// Bad input on the command line; refused before anything is sent.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& text) : std::runtime_error(text) {}
};

// No keyboard to talk to, or it cannot be opened.
class NoDeviceError : public std::runtime_error {
public:
    explicit NoDeviceError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace vantrel::cli

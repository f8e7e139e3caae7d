#pragma once

#include "protocol/frame.h"

#include <cstdint>

namespace vantrel::sim {

// One report on the wire between the program and a virtual keyboard, kept so that tests can
// check a flow frame by frame.
struct TrafficRecord {
    enum class Direction { ToKeyboard, FromKeyboard };

    // Host time when the report is on the wire: for a request when the keyboard received it, for
    // a report from the keyboard when it reaches the program (answer delays included).
    std::int64_t timeMs = 0;
    Direction direction = Direction::ToKeyboard;
    std::uint8_t reportId = 0;
    Bytes data;
    // A report the keyboard sent of its own accord rather than as an answer.
    bool unsolicited = false;
};

} // namespace vantrel::sim

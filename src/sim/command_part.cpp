/*
 * Starts from a zeroed frame, so callers fill in only the values they report.
 */
#include "sim/command_part.h"

namespace vantrel::sim {

Frame echoFrame(const Frame& request) {
    Frame answer{};
    answer[0] = request[0];
    answer[1] = request[1];
    return answer;
}

} // namespace vantrel::sim

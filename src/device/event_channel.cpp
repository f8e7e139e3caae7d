/*
 * Turns whatever a subscriber threw into one warning line, so that EventChannel::publish can go on
 * to the next handler.
 */
#include "device/event_channel.h"

#include <QtGlobal>

namespace vantrel {

void logHandlerFailure(const char* event, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        qWarning("event \"%s\": a handler failed: %s", event, e.what());
    } catch (...) {
        qWarning("event \"%s\": a handler failed with an unknown exception", event);
    }
}

} // namespace vantrel

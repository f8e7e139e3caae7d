/*
 * Carries SIGINT, SIGTERM and SIGHUP from a signal handler into the Qt event loop. The handler
 * writes one byte to a socket pair, and a notifier on the other end reads it and emits
 * requested(). Once made, the pair is reused by later objects; the destructor only puts back the
 * handlers it replaced.
 */
#include "cli/termination_request.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

namespace vantrel::cli {

namespace {

// m_previous has one slot for each entry, so its size of 3 must grow with this list.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
int g_pipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; the event loop reads the byte.
    [[maybe_unused]] const auto written = ::write(g_pipe[0], &byte, 1);
}

} // namespace

TerminationRequest::TerminationRequest(QObject* parent) : QObject(parent) {
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(g_pipe[1], &byte, 1);
        emit requested();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
}

TerminationRequest::~TerminationRequest() {
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
}

} // namespace vantrel::cli

/*
 * Decides from the descriptor's kind and the terminal's foreground process group whether control
 * lines are read, and ignores SIGTTIN.
 */
#include "tools/sim/control_input_policy.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::sim {

bool controlLinesWanted(int fd) {
    if (::isatty(fd))
        return ::tcgetpgrp(fd) == ::getpgrp();
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

void ignoreBackgroundTerminalReads() {
    std::signal(SIGTTIN, SIG_IGN);
}

} // namespace vantrel::sim

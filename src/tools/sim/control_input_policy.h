#pragma once

// When vantrel-sim takes control lines from its standard input. Started in the background of an
// interactive shell (`vantrel-sim --socket /tmp/kb.sock &`) a read from the terminal would stop
// the server (SIGTTIN); started by a script its input is /dev/null. Either way it must go on
// serving until it is killed.

namespace vantrel::sim {

// Whether to read control lines from `fd`: a pipe, or a terminal this process owns as the
// foreground job. Anything else (a background terminal, /dev/null, a file) is left alone.
bool controlLinesWanted(int fd);

// A read from a terminal after the job was moved to the background fails instead of stopping
// the whole server.
void ignoreBackgroundTerminalReads();

} // namespace vantrel::sim

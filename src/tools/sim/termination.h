#pragma once

namespace vantrel::sim {

// Makes SIGTERM, SIGINT and SIGHUP end the Qt event loop, so the program leaves through its
// normal path (removing its socket file) instead of dying in the signal.
void quitEventLoopOnTermination();

} // namespace vantrel::sim

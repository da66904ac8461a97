#pragma once
// SIGINT and SIGTERM ask the capture to stop after the current frame, so the video can be
// finished and no file is left half written. A second signal ends the process at once.

// Installs the handlers and ignores SIGPIPE (a dead encoder shows as a write error).
void stop_request_install();
// The signal that asked to stop, or 0.
int stop_request_signal();

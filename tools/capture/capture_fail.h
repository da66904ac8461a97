#pragma once
// How quenvarra-capture reports a failure while working: one line on stderr, exit status 1.
#include <string>

// The name every line the tool prints on stderr begins with.
extern const char* const CAPTURE_PROGRAM;

// Prints "quenvarra-capture: <message>" and returns 1, the exit status of a failed capture.
int capture_fail(const std::string& message);

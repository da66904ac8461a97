/*
 * Prints a failure and returns 1, so callers can write return capture_fail(message).
 */
#include "capture_fail.h"

#include <cstdio>

const char* const CAPTURE_PROGRAM = "quenvarra-capture";

int capture_fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", CAPTURE_PROGRAM, message.c_str());
  return 1;
}

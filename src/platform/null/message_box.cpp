#include <cstdio>

#include "platform/platform.h"

// Nowhere to show a box: the stderr line that every backend writes is all there is.
// Kept alone in this file, as the recorded message box replaces it.
void message_box(const char* text, const char* caption, bool, MessageIcon) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
}

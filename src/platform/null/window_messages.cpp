// No window sends messages; only the show's own quit request is ever taken.
#include "platform/platform.h"

static bool quit_posted = false;

bool window_drain_messages() {
  const bool quit = quit_posted;
  quit_posted = false;
  return quit;
}

void window_post_quit() { quit_posted = true; }

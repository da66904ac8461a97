#include <SDL.h>

#include <cstdio>

#include "platform/platform.h"

// Kept alone in this file: the in-process GL tests link their own recorder in its
// place, while the show and its end-to-end tests use this one.
void message_box(const char* text, const char* caption, bool owned, MessageIcon icon) {
  // The stderr line comes first, so it is there while the box waits for its OK.
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  SDL_Window* owner = owned ? static_cast<SDL_Window*>(g_window.window) : nullptr;
  const Uint32 flags = icon == MESSAGE_ICON_WARNING ? SDL_MESSAGEBOX_WARNING : 0;
  SDL_ShowSimpleMessageBox(flags, caption, text, owner);
}

// The tuning program's keys, taken from the same drain that handles the show's messages.
#include <SDL.h>

#include "platform/platform.h"
#include "platform/sdl/window_messages.h"

namespace {

int window_key_of(SDL_Keycode code) {
  switch (code) {
    case SDLK_LEFT: return WINDOW_KEY_LEFT;
    case SDLK_RIGHT: return WINDOW_KEY_RIGHT;
    case SDLK_UP: return WINDOW_KEY_UP;
    case SDLK_DOWN: return WINDOW_KEY_DOWN;
    case SDLK_PAGEUP: return WINDOW_KEY_PAGE_UP;
    case SDLK_PAGEDOWN: return WINDOW_KEY_PAGE_DOWN;
    case SDLK_HOME: return WINDOW_KEY_HOME;
    default:
      // SDL's codes of printable keys are their unshifted characters.
      return code >= ' ' && code < 0x7f ? static_cast<int>(code) : 0;
  }
}

}  // namespace

bool window_drain_messages_keys(WindowKeyPress* keys, int max, int* count) {
  *count = 0;
  bool quit = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (window_message_action(event) == WINDOW_MESSAGE_QUIT) quit = true;
    window_proc(event);
    if (event.type != SDL_KEYDOWN || *count >= max) continue;
    const int key = window_key_of(event.key.keysym.sym);
    if (key != 0) keys[(*count)++] = {key, (event.key.keysym.mod & KMOD_SHIFT) != 0};
  }
  // Quit requests posted by this drain (Esc, a close request) and the watched ends are
  // taken by the ordinary drain, now over an empty queue.
  if (window_drain_messages()) quit = true;
  return quit;
}

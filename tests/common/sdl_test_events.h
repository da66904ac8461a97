#pragma once
// Builders of SDL events for the tests of the show window's message handling.
#include <SDL.h>

#include <cstring>

namespace sdl_test_events {

inline SDL_Event key_down(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}
inline SDL_Event key_up(SDL_Keycode sym) {
  SDL_Event e = key_down(sym);
  e.type = SDL_KEYUP;
  return e;
}
inline SDL_Event text(const char* characters) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, characters, sizeof e.text.text - 1);
  return e;
}
inline SDL_Event window_event(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}
inline SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

}  // namespace sdl_test_events

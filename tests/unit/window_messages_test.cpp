#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/window_messages.h"

namespace {

SDL_Event key_down(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}
SDL_Event key_up(SDL_Keycode sym) {
  SDL_Event e = key_down(sym);
  e.type = SDL_KEYUP;
  return e;
}
SDL_Event text(const char* characters) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, characters, sizeof e.text.text - 1);
  return e;
}
SDL_Event window_event(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}
SDL_Event plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(WindowMessages, EachEventHasItsAction) {
  const struct {
    const char* name;
    SDL_Event event;
    WindowMessageAction action;
  } cases[] = {
    {"Esc key down", key_down(SDLK_ESCAPE), WINDOW_MESSAGE_POST_QUIT},
    {"Esc key up", key_up(SDLK_ESCAPE), WINDOW_MESSAGE_DEFAULT},
    {"other key down", key_down(SDLK_a), WINDOW_MESSAGE_DEFAULT},
    {"Return key down", key_down(SDLK_RETURN), WINDOW_MESSAGE_DEFAULT},
    {"Esc character", text("\x1b"), WINDOW_MESSAGE_POST_QUIT},
    {"Esc then more text", text("\x1b" "a"), WINDOW_MESSAGE_DEFAULT},
    {"other character", text("q"), WINDOW_MESSAGE_DEFAULT},
    {"close request", window_event(SDL_WINDOWEVENT_CLOSE), WINDOW_MESSAGE_POST_QUIT},
    {"size changed", window_event(SDL_WINDOWEVENT_SIZE_CHANGED), WINDOW_MESSAGE_RESIZE},
    {"moved", window_event(SDL_WINDOWEVENT_MOVED), WINDOW_MESSAGE_DEFAULT},
    {"focus lost", window_event(SDL_WINDOWEVENT_FOCUS_LOST), WINDOW_MESSAGE_DEFAULT},
    {"quit request", plain(SDL_QUIT), WINDOW_MESSAGE_QUIT},
    {"mouse motion", plain(SDL_MOUSEMOTION), WINDOW_MESSAGE_DEFAULT},
  };
  for (const auto& c : cases) EXPECT_EQ(window_message_action(c.event), c.action) << c.name;
}

}  // namespace

/*
 * Checks from a table which action window_message_action chooses for an SDL event; the events are
 * handed straight to the function, not sent through SDL's queue.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/window_messages.h"
#include "../common/sdl_test_events.h"

namespace {

using namespace sdl_test_events;

TEST(WindowMessages, EachEventHasItsAction) {
  // Escape quits both as a key press and as text, but the text must be that one character alone.
  // The longer literal is split before the a, because a is a hex digit and would otherwise be read
  // as part of the \x1b escape.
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
      {"Esc then more text",
       text("\x1b"
            "a"),
       WINDOW_MESSAGE_DEFAULT},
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

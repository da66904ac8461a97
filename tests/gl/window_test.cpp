#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/window_messages.h"
#include "../common/sdl_test_events.h"

namespace {

bool viewport_is(int width, int height) {
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return viewport[0] == 0 && viewport[1] == 0 && viewport[2] == width && viewport[3] == height;
}

// Drains the show's messages until the viewport has the size, for up to ten seconds.
bool viewport_becomes(int width, int height) {
  for (int i = 0; i < 200; ++i) {
    window_drain_messages();
    if (viewport_is(width, height)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The display's own resize, as a window manager would do it, of the show window.
int resize_show_window(int width, int height) {
  const std::string command = "xdotool search --name '^Quenvarra!$' windowsize " +
                              std::to_string(width) + " " + std::to_string(height);
  return std::system(command.c_str());
}

TEST(ShowWindow, ViewportCoversTheDrawableAfterAResize) {
  EXPECT_TRUE(viewport_is(1200, 675));
  const struct {
    int width;
    int height;
  } sizes[] = {{800, 450}, {1920, 1080}, {1200, 675}};
  for (const auto& s : sizes) {
    ASSERT_EQ(resize_show_window(s.width, s.height), 0);
    EXPECT_TRUE(viewport_becomes(s.width, s.height)) << s.width << "x" << s.height;
  }
}

using namespace sdl_test_events;

// The show window's real SDL queue: a quit request posted while the queue drains is
// taken in that same drain, and nothing else ends the show.
class WindowDrain : public testing::Test {
 protected:
  void SetUp() override {
    while (window_drain_messages()) {
    }
  }
};

TEST_F(WindowDrain, QuitPostedWhileDrainingEndsThatPass) {
  const struct {
    const char* name;
    SDL_Event event;
    bool quit;
  } cases[] = {
      {"Esc key", key_down(SDLK_ESCAPE), true},
      {"Esc character", text("\x1b"), true},
      {"close request", window_event(SDL_WINDOWEVENT_CLOSE), true},
      {"quit request", plain(SDL_QUIT), true},
      {"other key", key_down(SDLK_SPACE), false},
      {"size change", window_event(SDL_WINDOWEVENT_SIZE_CHANGED), false},
  };
  for (const auto& c : cases) {
    SDL_Event event = c.event;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << c.name;
    EXPECT_EQ(window_drain_messages(), c.quit) << c.name;
    // The drain leaves nothing behind for the next pass.
    EXPECT_FALSE(window_drain_messages()) << c.name;
  }
}

TEST_F(WindowDrain, EscAsKeyAndCharacterEndsTheShowOnce) {
  SDL_Event down = key_down(SDLK_ESCAPE);
  SDL_Event character = text("\x1b");
  SDL_PushEvent(&down);
  SDL_PushEvent(&character);
  EXPECT_TRUE(window_drain_messages());
  EXPECT_FALSE(window_drain_messages());
}

TEST_F(WindowDrain, PostedQuitIsTakenByTheNextDrain) {
  window_post_quit();
  EXPECT_TRUE(window_drain_messages());
  EXPECT_FALSE(window_drain_messages());
}

}  // namespace

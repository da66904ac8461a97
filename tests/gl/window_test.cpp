#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/platform.h"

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

}  // namespace

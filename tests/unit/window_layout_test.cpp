/*
 * Checks the window helpers against fixed values: the centred origin, the context entry point
 * chosen by driver name, and which drivers count as invisible.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/sdl/window_layout.h"

namespace {

// The origin is half of screen minus window, rounded down: 1199 - 1200 = -1 gives -1, where C++
// integer division by 2 would truncate to 0.
TEST(WindowLayout, CentredOriginRoundsTowardsMinusInfinity) {
  const struct {
    int screen;
    int window;
    int origin;
  } cases[] = {
      {1920, 1200, 360}, {1080, 675, 202},  // 202.5 rounds down
      {1200, 1200, 0},   {1199, 1200, -1},  // −0.5 rounds down to −1, not up to 0
      {674, 675, -1},    {1198, 1200, -1}, {1, 1200, -600}, {2560, 1200, 680}, {1201, 1200, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_centred_origin(c.screen, c.window), c.origin) << c.screen << " " << c.window;
  }
}

TEST(WindowLayout, ContextEntryPointFollowsTheDriver) {
  const struct {
    const char* driver;
    const char* entry;
  } cases[] = {
      {"x11", "glXCreateContextAttribsARB"},
      {"wayland", "eglCreateContext"},
      {"offscreen", "eglCreateContext"},
      {"kmsdrm", "eglCreateContext"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(window_context_entry_name(c.driver), c.entry) << c.driver;
}

TEST(WindowLayout, InvisibleDrivers) {
  EXPECT_TRUE(window_driver_is_invisible("offscreen"));
  EXPECT_TRUE(window_driver_is_invisible("dummy"));
  // A null driver name counts as invisible too.
  EXPECT_TRUE(window_driver_is_invisible(nullptr));
  EXPECT_FALSE(window_driver_is_invisible("x11"));
  EXPECT_FALSE(window_driver_is_invisible("wayland"));
}

}  // namespace

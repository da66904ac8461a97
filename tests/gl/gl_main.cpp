// main() of the GL tests: opens the show's own window and context once, then runs the
// tests in it. Message boxes are recorded rather than shown (tests/doubles).
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/platform.h"
#include "shell/show.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (done at build time, maybe without a display) needs no window.
  if (!testing::GTEST_FLAG(list_tests) && !show_window_init(g_window)) {
    std::fprintf(stderr, "gl_tests: the show window could not be opened (DISPLAY set?)\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}

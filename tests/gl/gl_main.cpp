// main() of the GL tests: opens the show's own window and context once, then runs the
// tests in it. Message boxes are recorded rather than shown (see message_box_record.h).
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/platform.h"
#include "message_box_record.h"

static std::vector<RecordedMessageBox> recorded_boxes;

// Stands in for the platform's message box in this program only: the linker takes this
// definition and leaves the library's out.
void message_box(const char* text, const char* caption, bool owned, MessageIcon) {
  recorded_boxes.push_back({caption, text, owned});
}

const std::vector<RecordedMessageBox>& recorded_message_boxes() { return recorded_boxes; }
void recorded_message_boxes_clear() { recorded_boxes.clear(); }

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (done at build time, maybe without a display) needs no window.
  if (!testing::GTEST_FLAG(list_tests) && !window_init(g_window)) {
    std::fprintf(stderr, "gl_tests: the show window could not be opened (DISPLAY set?)\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}

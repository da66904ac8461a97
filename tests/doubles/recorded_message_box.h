#pragma once
// Test double for the platform's message_box: boxes are recorded instead of shown, so a
// test in the show's own process can look at them without waiting for a click. The real
// box is exercised by the e2e tests.
#include <string>
#include <vector>

struct RecordedMessageBox {
  std::string caption;
  std::string text;
  bool owned;
};

// Boxes shown since the last clear, oldest first.
const std::vector<RecordedMessageBox>& recorded_message_boxes();
void recorded_message_boxes_clear();

#pragma once
// The GL tests run in one process with the show's window: message boxes are recorded
// here instead of waiting for a click. The real box is exercised by the e2e tests.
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

/*
 * Appends each message_box call to a list private to this file, copying both strings and dropping
 * the icon.
 */
#include "recorded_message_box.h"

#include "platform/platform.h"

namespace {
std::vector<RecordedMessageBox> recorded_boxes;
}  // namespace

void message_box(const char* text, const char* caption, bool owned, MessageIcon) {
  recorded_boxes.push_back({caption, text, owned});
}

const std::vector<RecordedMessageBox>& recorded_message_boxes() { return recorded_boxes; }
void recorded_message_boxes_clear() { recorded_boxes.clear(); }

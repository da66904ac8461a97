// Start-up message boxes: MessageBoxA, owned by the show window when asked, with the
// caption and text also on stderr when the process has somewhere to write it.
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"

namespace {
// A GUI program has no standard error unless its parent gave it one (a console, a pipe,
// a file); writing to none is harmless but pointless.
bool has_standard_error() {
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  return error != nullptr && error != INVALID_HANDLE_VALUE;
}
}  // namespace

void message_box(const char* text, const char* caption, bool owned, MessageIcon icon) {
  // The stderr line comes first, so it is there while the box waits for its OK.
  if (has_standard_error()) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
  }
  HWND owner = owned ? static_cast<HWND>(g_window.window) : nullptr;
  const UINT type = MB_OK | (icon == MESSAGE_ICON_WARNING ? MB_ICONWARNING : 0);
  MessageBoxA(owner, text, caption, type);
}

// The tuning program's keys, taken from the same drain that dispatches the show's
// messages (Esc and close requests still go through window_proc).
#include <windows.h>

#include "platform/platform.h"

namespace {

int window_key_of(WPARAM code) {
  switch (code) {
    case VK_LEFT: return WINDOW_KEY_LEFT;
    case VK_RIGHT: return WINDOW_KEY_RIGHT;
    case VK_UP: return WINDOW_KEY_UP;
    case VK_DOWN: return WINDOW_KEY_DOWN;
    case VK_PRIOR: return WINDOW_KEY_PAGE_UP;
    case VK_NEXT: return WINDOW_KEY_PAGE_DOWN;
    case VK_HOME: return WINDOW_KEY_HOME;
    case VK_SPACE: return ' ';
    case VK_OEM_COMMA: return ',';
    case VK_OEM_PERIOD: return '.';
    case VK_OEM_4: return '[';
    case VK_OEM_6: return ']';
    default:
      // Digits and letters: their virtual-key codes are the upper-case characters.
      if (code >= '0' && code <= '9') return static_cast<int>(code);
      if (code >= 'A' && code <= 'Z') return static_cast<int>(code - 'A' + 'a');
      return 0;
  }
}

}  // namespace

bool window_drain_messages_keys(WindowKeyPress* keys, int max, int* count) {
  *count = 0;
  bool quit = false;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) quit = true;
    if (message.message == WM_KEYDOWN && *count < max) {
      const int key = window_key_of(message.wParam);
      if (key != 0) keys[(*count)++] = {key, (GetKeyState(VK_SHIFT) & 0x8000) != 0};
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return quit;
}

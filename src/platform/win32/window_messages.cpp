#include "platform/win32/window_messages.h"

#include <windows.h>

namespace {
constexpr uint64_t ESC_CODE = 27;  // the Esc virtual-key code, also the Esc character
}

Win32MessageAction win32_message_action(uint32_t message, uint64_t wparam) {
  switch (message) {
    case WM_SYSCOMMAND:
      // Compared whole: only these exact requests are swallowed.
      if (wparam == SC_SCREENSAVE || wparam == SC_MONITORPOWER) return WIN32_MESSAGE_SWALLOW;
      return WIN32_MESSAGE_DEFAULT;
    case WM_CLOSE:
    case WM_DESTROY: return WIN32_MESSAGE_POST_QUIT;
    case WM_KEYDOWN:
    case WM_CHAR: return wparam == ESC_CODE ? WIN32_MESSAGE_POST_QUIT : WIN32_MESSAGE_DEFAULT;
    case WM_SIZE: return WIN32_MESSAGE_RESIZE;
    default: return WIN32_MESSAGE_DEFAULT;
  }
}

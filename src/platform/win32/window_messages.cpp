// The show window's messages: what each one means to the show, the window procedure of
// the class "kx_", and the message drain of the main loop.
#include "platform/win32/window_messages.h"

#include <windows.h>
// (windows.h first: the GL header needs its calling-convention macros.)
#include <GL/gl.h>

#include "platform/platform.h"
#include "platform/win32/window_win32.h"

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

LRESULT CALLBACK window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (win32_message_action(message, wparam)) {
    case WIN32_MESSAGE_SWALLOW: return 0;
    case WIN32_MESSAGE_POST_QUIT:
      // The window is not destroyed here: the main loop ends and the process takes it.
      if (!(message == WM_DESTROY && g_win32_window.releasing)) PostQuitMessage(0);
      return 0;
    case WIN32_MESSAGE_RESIZE:
      // Keep the drawable covered if the window is resized once the context exists.
      if (g_window.rendering_context != nullptr && wglGetCurrentContext() != nullptr)
        glViewport(0, 0, LOWORD(lparam), HIWORD(lparam));
      return DefWindowProcA(window, message, wparam, lparam);
    case WIN32_MESSAGE_DEFAULT: break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

bool window_drain_messages() {
  bool quit = false;
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) quit = true;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return quit;
}

void window_post_quit() { PostQuitMessage(0); }

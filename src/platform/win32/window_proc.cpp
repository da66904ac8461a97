// The window procedure of the show window and the message drain of the main loop.
#include <windows.h>
// (windows.h first: the GL header needs its calling-convention macros.)
#include <GL/gl.h>

#include "platform/platform.h"
#include "platform/win32/window_messages.h"
#include "platform/win32/window_win32.h"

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

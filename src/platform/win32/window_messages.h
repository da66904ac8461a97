#pragma once
// What each window message means to the show: plain classification, kept apart from
// the window so that the table can be checked without a window.
#include <cstdint>

enum Win32MessageAction {
  WIN32_MESSAGE_DEFAULT,    // left to the default window procedure
  WIN32_MESSAGE_SWALLOW,    // answered with 0 and nothing else (screen saver, monitor power-down)
  WIN32_MESSAGE_POST_QUIT,  // Esc or a close request: post a quit request, answer 0
  WIN32_MESSAGE_RESIZE,     // the client area changed size: follow it with the viewport
};

// Classifies one message by its code and wParam (the whole value, as the system sends it).
Win32MessageAction win32_message_action(uint32_t message, uint64_t wparam);

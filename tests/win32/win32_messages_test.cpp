/*
 * Runs a table of message and wparam pairs through win32_message_action and compares the action
 * each one gets, with no window created and no message sent.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/window_messages.h"

namespace {

// Near misses stand beside the matches: Esc quits on WM_KEYDOWN or WM_CHAR but not on WM_KEYUP or
// WM_SYSKEYDOWN.
TEST(Win32Messages, EachMessageHasItsAction) {
  const struct {
    const char* name;
    uint32_t message;
    // Its meaning depends on the message: a command for WM_SYSCOMMAND, a virtual key for
    // WM_KEYDOWN, a character code for WM_CHAR.
    uint64_t wparam;
    Win32MessageAction action;
  } cases[] = {
      {"screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, WIN32_MESSAGE_SWALLOW},
      {"monitor power", WM_SYSCOMMAND, SC_MONITORPOWER, WIN32_MESSAGE_SWALLOW},
      // Compared whole: low bits set make it another request.
      {"screen saver with low bits", WM_SYSCOMMAND, SC_SCREENSAVE | 2, WIN32_MESSAGE_DEFAULT},
      {"close from the menu", WM_SYSCOMMAND, SC_CLOSE, WIN32_MESSAGE_DEFAULT},
      {"close", WM_CLOSE, 0, WIN32_MESSAGE_POST_QUIT},
      {"destroy", WM_DESTROY, 0, WIN32_MESSAGE_POST_QUIT},
      {"Esc key down", WM_KEYDOWN, VK_ESCAPE, WIN32_MESSAGE_POST_QUIT},
      {"Esc character", WM_CHAR, 27, WIN32_MESSAGE_POST_QUIT},
      {"other key down", WM_KEYDOWN, 'A', WIN32_MESSAGE_DEFAULT},
      {"other character", WM_CHAR, 'a', WIN32_MESSAGE_DEFAULT},
      {"Esc key up", WM_KEYUP, VK_ESCAPE, WIN32_MESSAGE_DEFAULT},
      {"Esc as a system key", WM_SYSKEYDOWN, VK_ESCAPE, WIN32_MESSAGE_DEFAULT},
      {"resize", WM_SIZE, SIZE_MAXIMIZED, WIN32_MESSAGE_RESIZE},
      {"paint", WM_PAINT, 0, WIN32_MESSAGE_DEFAULT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(win32_message_action(c.message, c.wparam), c.action) << c.name;
}

}  // namespace

// win_probe: looks at the show from inside Windows (under Wine in the tests), where the
// X tools cannot see Win32 classes, owners or the clipboard's own notifications.
//   win_probe window                 the "kx_" window: class, title, styles, rectangles
//   win_probe box CAPTION            a message box of that caption: owner and text
//   win_probe close                  a close request (WM_SYSCOMMAND SC_CLOSE), as the task bar
//   sends win_probe clipwatch SECONDS      prints "clipboard [TEXT]" at every clipboard change
//   win_probe clipset TEXT           puts TEXT on the clipboard
//   win_probe clipget                prints "clipboard [TEXT]" once
//   win_probe midi                   the MIDI input devices present
// Exit status 0 when the thing asked for was found or done, 1 otherwise.
#include <windows.h>
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

HWND show_window() { return FindWindowA("kx_", nullptr); }

void print_rect(const char* name, const RECT& r) {
  std::printf("%s %ld %ld %ld %ld\n", name, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

int probe_window() {
  HWND window = show_window();
  if (!window) return 1;
  char text[256] = {};
  GetClassNameA(window, text, sizeof text);
  std::printf("class %s\n", text);
  GetWindowTextA(window, text, sizeof text);
  std::printf("title %s\n", text);
  std::printf("style %08lx\n", static_cast<unsigned long>(GetWindowLongA(window, GWL_STYLE)));
  std::printf("exstyle %08lx\n", static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)));
  RECT rect;
  GetWindowRect(window, &rect);
  print_rect("window", rect);
  GetClientRect(window, &rect);
  print_rect("client", rect);
  std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  std::printf("zoomed %d\n", IsZoomed(window) ? 1 : 0);
  std::printf("visible %d\n", IsWindowVisible(window) ? 1 : 0);
  return 0;
}

int probe_box(const char* caption) {
  HWND box = FindWindowA("#32770", caption);  // the dialog class of message boxes
  if (!box) return 1;
  HWND owner = GetWindow(box, GW_OWNER);
  char owner_class[64] = {};
  if (owner) GetClassNameA(owner, owner_class, sizeof owner_class);
  std::printf("owner %s\n", owner ? owner_class : "none");
  // The message text is the static control with the id 0xffff.
  char text[4096] = {};
  GetDlgItemTextA(box, 0xffff, text, sizeof text);
  std::printf("text %s\n", text);
  return 0;
}

int request_close() {
  HWND window = show_window();
  if (!window) return 1;
  return PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
}

bool print_clipboard(HWND owner) {
  if (!OpenClipboard(owner)) return false;
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  std::printf("clipboard [%s]\n", text ? text : "");
  std::fflush(stdout);
  if (text) GlobalUnlock(data);
  CloseClipboard();
  return true;
}

LRESULT CALLBACK watcher_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLIPBOARDUPDATE) {
    print_clipboard(window);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

int watch_clipboard(int seconds) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = watcher_proc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "quenvarra_clip_watch";
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, window_class.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, window_class.hInstance, nullptr);
  if (!window || !AddClipboardFormatListener(window)) return 1;
  std::printf("watching\n");
  std::fflush(stdout);
  const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
  MSG message;
  while (static_cast<LONG>(end - GetTickCount()) > 0) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  RemoveClipboardFormatListener(window);
  return 0;
}

int set_clipboard(const char* text) {
  const size_t size = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return 1;
  std::memcpy(GlobalLock(block), text, size);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) return 1;
  EmptyClipboard();
  const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  return set ? 0 : 1;
}

int list_midi() {
  const UINT count = midiInGetNumDevs();
  std::printf("midi inputs %u\n", count);
  for (UINT i = 0; i < count; ++i) {
    MIDIINCAPSA caps{};
    if (midiInGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR)
      std::printf("%u %s\n", i, caps.szPname);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const char* command = argv[1];
  if (!std::strcmp(command, "window")) return probe_window();
  if (!std::strcmp(command, "box") && argc == 3) return probe_box(argv[2]);
  if (!std::strcmp(command, "close")) return request_close();
  if (!std::strcmp(command, "clipwatch") && argc == 3) return watch_clipboard(std::atoi(argv[2]));
  if (!std::strcmp(command, "clipset") && argc == 3) return set_clipboard(argv[2]);
  if (!std::strcmp(command, "clipget")) return print_clipboard(nullptr) ? 0 : 1;
  if (!std::strcmp(command, "midi")) return list_midi();
  return 2;
}

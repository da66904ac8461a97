// The export line on the Windows clipboard: CF_TEXT in a movable block that the
// clipboard owns from then on, so the text stays after the process has ended.
#include <windows.h>

#include <cstring>

#include "platform/platform.h"

bool clipboard_publish(const char* text) {
  if (!text || text[0] == '\0') return false;
  const size_t size = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (block == nullptr) return false;
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(bytes, text, size);
  GlobalUnlock(block);

  // No owner window: the show's window may already be gone when this runs at exit.
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  // A block the clipboard did not take is still ours to free.
  if (!taken) GlobalFree(block);
  return taken;
}

// The millisecond clock of the Windows multimedia timer, 32-bit and wrapping.
#include <windows.h>
// (windows.h first: mmsystem.h needs its types.)
#include <mmsystem.h>

#include "platform/platform.h"

namespace {
// The default resolution of timeGetTime can be 5 ms or more; the sample clock steps by
// 44 samples per millisecond, so ask for 1 ms once, for the life of the process.
bool resolution_raised = false;
}  // namespace

uint32_t clock_ms() {
  if (!resolution_raised) {
    resolution_raised = true;
    timeBeginPeriod(1);
  }
  return timeGetTime();
}

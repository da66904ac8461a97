#include "shell/heap_keep.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void heap_keep_for_frames() {
#if defined(__GLIBC__)
  // The GL driver (llvmpipe above all) allocates and frees megabytes of scene bins and
  // vertex storage in every frame. With the allocator's defaults the top of the heap is
  // trimmed back to the system after each frame and grown again in the next: about 280
  // brk calls per frame at 12 s, each followed by freshly faulted pages. A high trim
  // threshold keeps what was once needed and a top pad grows the heap in large steps
  // (4 brk calls in all for four such frames). No result depends on it.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}

#include "shell/heap_keep.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void heap_keep_for_frames() {
#if defined(M_TRIM_THRESHOLD) && defined(M_TOP_PAD)
  // The GL driver (llvmpipe above all) allocates and frees megabytes of scene bins and
  // vertex storage in every frame. With the allocator's defaults the top of the heap is
  // trimmed back to the system after each frame and grown again in the next (1120 brk
  // calls for four frames at 12 s), and every regrown page is faulted in afresh. A high
  // trim threshold keeps what was once needed and a top pad grows the heap in large steps
  // (4 brk calls for the same four frames). No result depends on it.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}

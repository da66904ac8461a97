#include "shell/heap_keep.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void heap_keep_for_frames() {
#if defined(__GLIBC__)
  // The GL driver (llvmpipe above all) allocates and frees several megabytes of scene
  // bins and vertex storage in every frame. With the allocator's defaults the top of the
  // heap is trimmed back to the system after each frame and grown again in the next
  // (dozens of brk calls and freshly faulted pages per frame). A high trim threshold
  // keeps what was once needed, a top pad grows the heap in large steps, and a fixed
  // mmap threshold above the driver's block sizes keeps those blocks on the heap rather
  // than mapping and unmapping them each time (setting the trim threshold would otherwise
  // freeze the mmap threshold at its 128 KiB start value). None of this changes a result.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

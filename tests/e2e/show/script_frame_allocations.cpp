// Counts heap allocations (every global operator new) made by the frame path after
// start-up: 300 frames of the script's work without GL at a busy moment, then 300 real
// frames through frame_render on the display. Exits 0 only when both counts are zero.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/platform.h"
#include "render/buffers.h"
#include "render/shaders.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "script/show_script.h"
#include "script/timeline.h"
#include "shell/show.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted_allocation(std::size_t size) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_allocation(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted_allocation(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

long count_during(void (*work)(int), int first, int frames) {
  g_allocations = 0;
  g_counting = true;
  for (int i = 0; i < frames; ++i) work(first + i);
  g_counting = false;
  return g_allocations.load();
}

// The script's whole frame except the GL calls.
void frame_without_gl(int frame) {
  frame_advance(steady_raw_position(frame));
  ShowCloudWalk walk;
  show_clouds_begin(g_show_script.frame, walk);
  while (show_clouds_next(walk)) {
  }
}

void frame_with_gl(int frame) { frame_render(steady_raw_position(frame)); }

}  // namespace

int main() {
  show_state_fresh();
  frames_advance_steady(0, 7800);
  const long without_gl = count_during(frame_without_gl, 7800, 300);
  std::printf("allocations in 300 frames without GL: %ld\n", without_gl);

  if (!show_window_init(g_window) || !shaders_init() || !buffers_init()) {
    std::printf("no GL window: cannot count the GL frames\n");
    return 1;
  }
  show_state_fresh();
  for (int frame = 0; frame < 3; ++frame) frame_with_gl(frame);  // driver warm-up
  const long with_gl = count_during(frame_with_gl, 3, 300);
  std::printf("allocations in 300 frames through frame_render: %ld\n", with_gl);
  return without_gl == 0 && with_gl == 0 ? 0 : 1;
}

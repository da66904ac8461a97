/*
 * Moves the show's simulation to a wanted frame and draws it, by restoring a stored state and
 * advancing frame by frame from there. One global state holds the snapshots, the held state and
 * the next frame to simulate, which must match the live simulation after each call. A draw expects
 * tune_seek_before to have been called for the same frame; redraws and filling work from the state
 * that draw held.
 */
#include "tune_seek.h"

#include <map>

#include "frame_clock.h"
#include "math/random.h"
#include "script/frame.h"
#include "show_snapshot.h"

namespace {

// The show snapshot leaves the swarm generator out; exact frames need it.
struct TuneSnapshot {
  ShowSnapshotPtr show;
  uint32_t rand15;
};

TuneSnapshot snapshot_take() { return TuneSnapshot{show_snapshot_take(), rand15_state_get()}; }

void snapshot_restore(const TuneSnapshot& s) {
  show_snapshot_restore(*s.show);
  rand15_state_set(s.rand15);
}

struct TuneSeekState {
  int64_t next;                              // the first frame not yet given to the simulation
  std::map<int64_t, TuneSnapshot> every_5s;  // state just before each such frame
  TuneSnapshot held;                         // state just before the frame last drawn
  int64_t held_frame;
  int64_t last_cost;
};

TuneSeekState g_tune_seek{0, {}, {}, -1, 0};

int32_t raw_of(int64_t frame) { return frame_raw_position(frame, TUNE_FPS); }

}  // namespace

int64_t tune_last_frame() { return frame_last_of_show(TUNE_FPS); }

void tune_seek_reset() {
  g_tune_seek.next = 0;
  g_tune_seek.every_5s.clear();
  g_tune_seek.held = TuneSnapshot{};
  g_tune_seek.held_frame = -1;
}

void tune_seek_before(int64_t frame) {
  TuneSeekState& s = g_tune_seek;
  // The nearest snapshot at or before the frame, when it is nearer than where we are.
  auto at = s.every_5s.upper_bound(frame);
  // upper_bound finds the first snapshot after the frame, so the one before it is the nearest
  // usable: with snapshots at 0, 300 and 600, frame 450 steps back to 300.
  if (at != s.every_5s.begin()) {
    --at;
    if (s.next > frame || at->first > s.next) {
      snapshot_restore(at->second);
      s.next = at->first;
    }
  }
  s.last_cost = frame - s.next;
  for (; s.next < frame; ++s.next) {
    // Taken before the advance, so the snapshot under key n has frames 0 to n - 1 simulated and
    // not n itself.
    if (s.next % TUNE_SNAPSHOT_FRAMES == 0 && s.every_5s.count(s.next) == 0)
      s.every_5s.emplace(s.next, snapshot_take());
    frame_advance(raw_of(s.next));
  }
}

void tune_draw(int64_t frame) {
  TuneSeekState& s = g_tune_seek;
  if (frame % TUNE_SNAPSHOT_FRAMES == 0 && s.every_5s.count(frame) == 0)
    s.every_5s.emplace(frame, snapshot_take());
  // Must come before the render, which counts as simulating the frame: next becomes frame + 1.
  s.held = snapshot_take();
  s.held_frame = frame;
  frame_render(raw_of(frame));
  s.next = frame + 1;
}

void tune_redraw() {
  TuneSeekState& s = g_tune_seek;
  if (s.held_frame < 0) return;
  snapshot_restore(s.held);
  frame_render(raw_of(s.held_frame));
  s.next = s.held_frame + 1;
  s.last_cost = 0;
}

bool tune_seek_fill_step() {
  TuneSeekState& s = g_tune_seek;
  if (s.held_frame < 0 || s.every_5s.empty()) return false;
  const int64_t top = s.every_5s.rbegin()->first;
  const int64_t next_snapshot = top + TUNE_SNAPSHOT_FRAMES;
  if (next_snapshot > tune_last_frame()) return false;
  // The present state serves if it lies between the last snapshot and the next. With 310 held and
  // 300 the last snapshot, frames 310 to 599 are advanced and 600 is stored.
  if (s.next > next_snapshot || s.next < top) {
    snapshot_restore(s.every_5s.rbegin()->second);
    s.next = top;
  }
  for (; s.next < next_snapshot; ++s.next) frame_advance(raw_of(s.next));
  s.every_5s.emplace(next_snapshot, snapshot_take());
  snapshot_restore(s.held);
  // The restored state is from before the held frame, so next is that frame itself, not the one
  // after.
  s.next = s.held_frame;
  return true;
}

int64_t tune_seek_last_cost() { return g_tune_seek.last_cost; }

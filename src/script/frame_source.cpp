/*
 * Restores the start state and replays frames through frame_advance, which carries state from one
 * frame to the next, so positions must come in order.
 */
#include "script/frame_source.h"

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "math/random.h"
#include "script/frame.h"
#include "swarm/patterns.h"
#include "swarm/surfaces.h"
#include "swarm/swarm.h"

void show_state_fresh() {
  // The resets come first; the two fill steps below then build on fresh state.
  random_reset();
  swarm_reset();
  blobs_reset();
  patterns_reset();
  branch_reset();
  cloud_reset();
  frame_reset();
  // The simulation steps of show_init, in its order.
  seed_table_fill();
  swarm_init();
}

void frames_advance_steady(int first, int end) {
  for (int frame = first; frame < end; ++frame) frame_advance(steady_raw_position(frame));
}

void frames_advance(const int32_t* raw_positions, int count) {
  for (int i = 0; i < count; ++i) frame_advance(raw_positions[i]);
}

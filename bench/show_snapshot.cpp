/*
 * Copies the show's global state into a heap object and back, so one moment can be measured many
 * times. A single forward run from a fresh state fills the snapshots for a whole list of frames,
 * each leg continuing where the previous one stopped.
 */
#include "show_snapshot.h"

#include <cmath>

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "math/random.h"
#include "script/branch_colours.h"
#include "script/frame.h"
#include "script/show_clock.h"
#include "script/frame_source.h"
#include "script/show_script.h"
#include "swarm/patterns.h"
#include "swarm/surfaces.h"
#include "swarm/swarm.h"

// Take and restore must both cover each field; one left out of restore would carry over from the
// previous iteration.
struct ShowSnapshot {
  ShowClock clock;
  ShowScriptState script;
  Swarm swarm;
  BlobState blobs;
  PatternState patterns;
  float pulse_line[SWARM_SIZE];
  uint32_t shape_generator;
  Mat4 branches[BRANCH_COUNT];
  CloudTree tree;
  Vec3 positions[CLOUD_POINTS];
  float colours[BRANCH_COLOUR_COUNT];
};

// Defined here because delete needs the complete type, which the header only declares.
void ShowSnapshotDeleter::operator()(ShowSnapshot* s) const { delete s; }

ShowSnapshotPtr show_snapshot_take() {
  ShowSnapshotPtr s(new ShowSnapshot);
  s->clock = g_show_clock;
  s->script = g_show_script;
  s->swarm = g_swarm;
  s->blobs = g_blobs;
  s->patterns = g_patterns;
  for (int i = 0; i < SWARM_SIZE; ++i) s->pulse_line[i] = PulseLine[i];
  s->shape_generator = rng_state;
  for (int b = 0; b < BRANCH_COUNT; ++b) s->branches[b] = BranchSet[b];
  s->tree = g_cloud_tree;
  for (int i = 0; i < CLOUD_POINTS; ++i) s->positions[i] = g_cloud_positions[i];
  for (int i = 0; i < BRANCH_COLOUR_COUNT; ++i) s->colours[i] = BranchColours[i];
  return s;
}

void show_snapshot_restore(const ShowSnapshot& s) {
  g_show_clock = s.clock;
  g_show_script = s.script;
  g_swarm = s.swarm;
  g_blobs = s.blobs;
  g_patterns = s.patterns;
  for (int i = 0; i < SWARM_SIZE; ++i) PulseLine[i] = s.pulse_line[i];
  rng_state = s.shape_generator;
  for (int b = 0; b < BRANCH_COUNT; ++b) BranchSet[b] = s.branches[b];
  g_cloud_tree = s.tree;
  for (int i = 0; i < CLOUD_POINTS; ++i) g_cloud_positions[i] = s.positions[i];
  for (int i = 0; i < BRANCH_COLOUR_COUNT; ++i) BranchColours[i] = s.colours[i];
}

int steady_frame_at_seconds(double seconds) {
  // Rounds to the nearest frame: 192.5 s at 60 frames per second gives 11550.
  return static_cast<int>(std::lround(seconds * SHOW_SAMPLE_RATE / STEADY_FRAME_SAMPLES));
}

std::vector<ShowSnapshotPtr> show_snapshots_before(const std::vector<int>& frames) {
  std::vector<ShowSnapshotPtr> snapshots;
  show_state_fresh();
  int done = 0;
  for (int frame : frames) {
    // The end is exclusive: for frames 720 and 4200 the second leg runs 720 to 4199, leaving the
    // state that frame 4200 starts from.
    frames_advance_steady(done, frame);
    done = frame;
    snapshots.push_back(show_snapshot_take());
  }
  return snapshots;
}

/*
 * Runs the swarm and cloud simulation twice in one process from a full reset and requires the same
 * bits both times. The modules keep their state in globals, so each run resets them, steps 600
 * frames, and copies out the final swarm and tree with a running hash of every cloud. Between the
 * runs the random state and the swarm are disturbed, so state that a reset leaves behind can show
 * up as a difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "math/random.h"
#include "math/trig.h"
#include "script/branch_colours.h"
#include "script/show_script.h"
#include "swarm/patterns.h"
#include "swarm/surfaces.h"
#include "swarm/swarm.h"

namespace {

void reset_everything() {
  random_reset();
  branch_reset();
  cloud_reset();
  swarm_reset();
  blobs_reset();
  patterns_reset();
  branch_colours_reset();
}

// Takes the hash so far and returns it extended, so successive blocks chain into one value; a size
// of 0 returns it unchanged.
uint64_t fnv1a(uint64_t hash, const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

// Raw bytes rather than floats: 0.0 and -0.0 count as different, and a NaN equals itself if its
// bits match.
struct RunResult {
  std::vector<unsigned char> swarm;
  std::vector<unsigned char> tree;
  uint64_t cloud_history;  // every cloud of every frame, hashed in order
};

// 600 frames of 735 samples: each quarter switches surface and pattern, the pulse swings,
// and the frame's clouds are rebuilt as the show script rebuilds them.
RunResult run_show_core() {
  reset_everything();
  seed_table_fill();
  swarm_init();
  const float dt = 735.0f / 44100.0f;
  struct Phase {
    int surface;
    int pattern;
  };
  const Phase phases[4] = {{1, 0}, {2, 0}, {2, 1}, {0, 1}};
  uint64_t history = 1469598103934665603ull;
  for (int frame = 0; frame < 600; ++frame) {
    // Computed from the frame number, not summed from dt, so rounding does not build up: frame 599
    // gives 440265 / 44100, about 9.98 s.
    const float time = static_cast<float>(frame * 735) / 44100.0f;
    // 150 frames to a phase: frame 149 is still phase 0, frame 599 is phase 3.
    const Phase& phase = phases[frame / 150];
    const float pulse = trig_sin(time * 3.0f) * 1.5f;
    swarm_retarget(phase.pattern, dt, pulse);
    swarm_steer(phase.surface, dt, 1.0f);
    swarm_advance(dt);
    for (int cloud = 0; cloud < SHOW_CLOUD_COUNT; ++cloud) {
      show_cloud_rebuild(cloud, time);
      // Hashed inside the loop because the clouds share one global tree; the copy taken after the
      // last frame cannot show the earlier ones.
      history = fnv1a(history, &g_cloud_tree.colour[CLOUD_FIRST_LEAF], sizeof(Vec4) * CLOUD_POINTS);
      history = fnv1a(history, g_cloud_positions, sizeof(g_cloud_positions));
    }
  }
  RunResult result;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(&g_swarm);
  result.swarm.assign(s, s + sizeof(Swarm));
  const unsigned char* t = reinterpret_cast<const unsigned char*>(&g_cloud_tree);
  result.tree.assign(t, t + sizeof(CloudTree));
  result.cloud_history = history;
  return result;
}

TEST(CoreDeterminism, TwoFreshRunsOf600FramesAreBitIdentical) {
  const RunResult first = run_show_core();
  // Something must have happened, or the comparison proves nothing.
  int moved = 0;
  for (int i = 0; i < SWARM_SIZE; ++i) {
    const Vec3& p = g_swarm.position[i];
    if (std::fabs(p.x) > 5.0f || std::fabs(p.y) > 5.0f || std::fabs(p.z) > 5.0f) ++moved;
  }
  EXPECT_GT(moved, 0);
  EXPECT_TRUE(g_patterns.seek_coefficients_drawn);
  EXPECT_TRUE(g_blobs.coefficients_drawn);

  // Disturb every piece of state the core owns before the second fresh run.
  rng_state = 0xA5A5A5A5u;
  for (int i = 0; i < 1000; ++i) rand15();
  swarm_retarget(0, 0.3f, 9.0f);

  const RunResult second = run_show_core();
  EXPECT_EQ(first.cloud_history, second.cloud_history);
  EXPECT_TRUE(first.swarm == second.swarm) << "swarm arrays differ";
  EXPECT_TRUE(first.tree == second.tree) << "cloud trees differ";
}

}  // namespace

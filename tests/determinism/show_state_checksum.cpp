// Runs the whole show's deterministic state without GL, 11880 frames on the steady 60 Hz
// clock, and prints one checksum per frame and a total. The per-frame work is what
// frame_render does short of the GL calls: clock, script values, swarm update, both cloud
// rebuilds, the camera, every agent's and field cloud's instance matrix, and the picture
// cards. Builds with different compilers and flags (and platforms) must print the same
// lines; the first differing frame tells when they parted.
//
//   show_state_checksum [FRAMES]     (default: the whole show, 11880 frames)
//
// Portable C++ only: it links the show's core and nothing of a platform backend.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "math/kernel.h"
#include "script/frame.h"
#include "script/frame_source.h"
#include "script/overlays.h"
#include "script/show_clock.h"
#include "script/show_script.h"
#include "swarm/patterns.h"
#include "swarm/surfaces.h"
#include "swarm/swarm.h"

namespace {

// A 64-bit hash over the bytes of the state, 8 at a time. Only records of 4-byte values
// without padding are hashed, so no unset byte takes part.
struct StateHash {
  uint64_t value = 0x9E3779B97F4A7C15ull;
  void add(const void* data, size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      mix(word);
    }
    if (i < size) {
      uint64_t word = 0;
      std::memcpy(&word, bytes + i, size - i);
      mix(word);
    }
  }
  void mix(uint64_t word) {
    value ^= word;
    value *= 0xBF58476D1CE4E5B9ull;
    value ^= value >> 31;
  }
};

// The clouds as the point buffers would receive them: leaf positions and colours.
void add_cloud(StateHash& hash) {
  hash.add(BranchSet, sizeof(BranchSet));
  hash.add(g_cloud_positions, sizeof(g_cloud_positions));
  hash.add(&g_cloud_tree.colour[CLOUD_FIRST_LEAF], sizeof(Vec4) * CLOUD_POINTS);
}

uint64_t frame_checksum(int frame) {
  frame_advance(steady_raw_position(frame));
  const ShowFrame& f = g_show_script.frame;
  StateHash hash;
  hash.add(&g_show_clock, sizeof(g_show_clock));
  hash.add(&f, sizeof(f));
  hash.add(&g_swarm, sizeof(g_swarm));
  hash.add(g_blobs.centres, sizeof(g_blobs.centres));
  hash.add(&g_blobs.time, sizeof(g_blobs.time));
  hash.add(PulseLine, sizeof(PulseLine));
  hash.add(&g_patterns.time, sizeof(g_patterns.time));
  hash.add(&g_patterns.pulse_index, sizeof(g_patterns.pulse_index));
  hash.add(g_patterns.seek_points, sizeof(g_patterns.seek_points));

  // The clouds as the show rebuilds and draws them: each cloud, then the camera after the
  // agents' cloud, then every instance matrix in the groups the draws receive.
  ShowCloudWalk walk;
  show_clouds_begin(f, walk);
  while (show_clouds_next(walk)) {
    if (!walk.rebuilt) {
      hash.add(walk.instances, sizeof(Mat4) * walk.count);
      continue;
    }
    add_cloud(hash);
    if (walk.cloud == SHOW_CLOUD_AGENTS) hash.add(&walk.camera, sizeof(walk.camera));
  }

  OverlayCard cards[OVERLAY_MAX_CARDS];
  const int card_count = overlay_cards(f.time, cards);
  for (int c = 0; c < card_count; ++c) hash.add(&cards[c].quad, sizeof(cards[c].quad));
  return hash.value;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = STEADY_SHOW_FRAMES;
  if (argc > 2 || (argc == 2 && (frames = std::atoi(argv[1])) <= 0)) {
    std::fprintf(stderr, "usage: show_state_checksum [FRAMES]\n");
    return 2;
  }
  show_state_fresh();
  StateHash total;
  for (int frame = 0; frame < frames; ++frame) {
    const uint64_t sum = frame_checksum(frame);
    total.mix(sum);
    std::printf("%d %016llx\n", frame, static_cast<unsigned long long>(sum));
  }
  std::printf("total %016llx\n", static_cast<unsigned long long>(total.value));
  return 0;
}

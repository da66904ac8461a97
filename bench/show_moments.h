#pragma once
// The show moments the frame benchmarks measure, each restored from a snapshot for every
// iteration: early tremor, the sphere, point-seeking with the full swarm, the camera
// closing in, the title strips; then every 10 s of the show, and its last seconds.
#include <vector>

#include "show_snapshot.h"

struct ShowMoments {
  std::vector<double> seconds;
  std::vector<int> frames;
  std::vector<ShowSnapshotPtr> before;  // the state just before each frame is drawn
};

// The five named moments: 12, 70, 130, 160 and 192.5 s.
const ShowMoments& show_moments_named();
// Twenty moments 10 s apart, 5 s to 195 s.
const ShowMoments& show_moments_every_ten_seconds();
// The twenty moments the frame costs are tracked at: 12, 25, 40, 55, 70, 85, 95, 105, 114,
// 125, 130, 140, 150, 160, 170, 180, 188, 192.5, 195 and 197 s.
const ShowMoments& show_moments_tracked();
// The last seven seconds: 191.5, 193, 194.5, 196, 197.5 s.
const ShowMoments& show_moments_last_seconds();

/*
 * Turns lists of show times into frame numbers and the saved state before each, built once per
 * list on first use. That first use replays the show from a fresh state and overwrites the live
 * globals, so benchmarks restore a snapshot before each measured frame.
 */
#include "show_moments.h"

namespace {
// The times must ascend, because the replay only runs forward.
ShowMoments moments_at(std::vector<double> seconds) {
  ShowMoments m;
  m.seconds = std::move(seconds);
  for (double s : m.seconds) m.frames.push_back(steady_frame_at_seconds(s));
  m.before = show_snapshots_before(m.frames);
  return m;
}
}  // namespace

const ShowMoments& show_moments_named() {
  static const ShowMoments m = moments_at({12.0, 70.0, 130.0, 160.0, 192.5});
  return m;
}

const ShowMoments& show_moments_every_ten_seconds() {
  static const ShowMoments m = [] {
    std::vector<double> s;
    for (int k = 0; k < 20; ++k) s.push_back(5.0 + 10.0 * k);
    return moments_at(s);
  }();
  return m;
}

const ShowMoments& show_moments_last_seconds() {
  static const ShowMoments m = moments_at({191.5, 193.0, 194.5, 196.0, 197.5});
  return m;
}

const ShowMoments& show_moments_tracked() {
  static const ShowMoments m =
      moments_at({12.0,  25.0,  40.0,  55.0,  70.0,  85.0,  95.0,  105.0, 114.0, 125.0,
                  130.0, 140.0, 150.0, 160.0, 170.0, 180.0, 188.0, 192.5, 195.0, 197.0});
  return m;
}

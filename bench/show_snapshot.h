#pragma once
// Snapshots of the show's simulation state, so that a benchmark measures the same show
// moment in every iteration instead of letting the clock run on into other patterns.
//
// Restored: the clock follower, the script's previous position and frame, the swarm, the
// blobs, the target patterns and pulse line, the shape generator, the branch matrices,
// the cloud tree and its staged positions, the branch colours. Not restorable from
// outside its module: the swarm generator's state (rand15), so the random jitter of the
// seek targets differs between iterations while the work done is the same; and the
// wandering rotation's cache of its last phase, which holds no state of the show.
#include <memory>
#include <vector>

struct ShowSnapshot;
struct ShowSnapshotDeleter {
  void operator()(ShowSnapshot* s) const;
};
using ShowSnapshotPtr = std::unique_ptr<ShowSnapshot, ShowSnapshotDeleter>;

ShowSnapshotPtr show_snapshot_take();
void show_snapshot_restore(const ShowSnapshot& snapshot);

// Show moments of the benchmarks, in seconds, and the steady 60 Hz frame of each.
int steady_frame_at_seconds(double seconds);

// A fresh show fast-forwarded once through the given steady frames (ascending), with the
// state just before each of them is drawn.
std::vector<ShowSnapshotPtr> show_snapshots_before(const std::vector<int>& frames);

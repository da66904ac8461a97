#pragma once
// The scene script of a frame: the timeline's values for the smoothed position, the
// swarm update, the frame's clouds (each rebuilt, then drawn once per instance matrix)
// and the picture overlays. The sequence of the clouds is here once, without GL: the
// show draws it, and the checksum, the tests and the benchmarks walk the same steps.
#include <cstdint>

#include "math/kernel.h"
#include "render/cloud_skip.h"
#include "script/scene.h"
#include "script/timeline.h"

// The script's state between frames.
struct ShowScriptState {
  int32_t previous_position;  // the smoothed position of the last call, 0 at start
  ShowFrame frame;            // the values of the latest frame
};
extern ShowScriptState g_show_script;
// Back to the start state (no previous position).
void show_script_reset();

// The non-drawing steps of show_render (the values and the swarm update), no GL;
// returns the frame's values. show_render runs exactly these first.
const ShowFrame& show_advance(int32_t position);

// The frame's clouds in the order they are rebuilt and drawn. Both grow from the same
// branches at their own branch time, the second replacing the first in the point buffers:
// the agents' cloud, then the field's slower shape.
enum ShowCloud { SHOW_CLOUD_AGENTS, SHOW_CLOUD_FIELD, SHOW_CLOUD_COUNT };
// Instance matrices are made this many at a time, so the skip decides over a group at once.
constexpr int SHOW_INSTANCES_AT_ONCE = 64;

// The branch time of a cloud at show time `time`.
float show_cloud_branch_time(int cloud, float time);
// Rebuilds a cloud for show time `time`: the branches at its branch time, the expansion
// with the branch colours, the staged leaf positions and their upload order. The cloud is
// then in g_cloud_positions and the leaves of g_cloud_tree, in alpha order in
// g_cloud_upload.
void show_cloud_rebuild(int cloud, float time);

// A walk through one frame's clouds: each step either rebuilds the next cloud (rebuilt,
// no instances) or makes the next group of instance matrices of the cloud in hand.
struct ShowCloudWalk {
  const ShowFrame* frame;
  int cloud;       // the cloud in hand; SHOW_CLOUD_COUNT once the walk is over
  bool rebuilt;    // the last step rebuilt the cloud
  CloudBall ball;  // holds the cloud in hand, for the skip
  Mat4 camera;     // the frame's camera, made after the agents' cloud
  AgentLook look;  // the agents' scale factors
  int first;       // index of instances[0] among the cloud's instances
  int count;       // instances made by the last step (0 after a rebuild)
  Mat4 instances[SHOW_INSTANCES_AT_ONCE];
};
// Starts the walk through the clouds of the frame (which must outlive the walk).
void show_clouds_begin(const ShowFrame& frame, ShowCloudWalk& walk);
// The next step; false when the walk is over.
bool show_clouds_next(ShowCloudWalk& walk);

// The whole scene script for one smoothed position: values, swarm update, the two
// cloud rebuilds with the agents and the field drawn, then the picture overlays.
void show_render(int32_t position);

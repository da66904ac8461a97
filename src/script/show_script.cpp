#include "script/show_script.h"

#include "cloud/branches.h"
#include "cloud/tree.h"
#include "cloud/tree_order.h"
#include "script/branch_colours.h"
#include "script/scene.h"
#include "swarm/patterns.h"
#include "swarm/swarm.h"

ShowScriptState g_show_script = {};

void show_script_reset() { g_show_script = ShowScriptState{}; }

// The part of every frame that later frames depend on: the values and the swarm.
// The remaining values are pure functions of the position, so computing them all
// up front leaves every result as it would be in the scripted order.
const ShowFrame& show_advance(int32_t position) {
  g_show_script.frame = show_frame_at(position, g_show_script.previous_position);
  g_show_script.previous_position = position;
  const ShowFrame& f = g_show_script.frame;
  swarm_retarget(f.target_mode, f.dt, f.pulse);
  swarm_steer(f.surface_mode, f.dt, 1.0f);
  swarm_advance(f.dt);
  return f;
}

float show_cloud_branch_time(int cloud, float time) {
  return cloud == SHOW_CLOUD_AGENTS ? 0.3f * time : 0.01f * time;
}

void show_cloud_rebuild(int cloud, float time) {
  branch_update(show_cloud_branch_time(cloud, time));
  cloud_expand(BranchColours);
  cloud_stage_positions();
  cloud_order_by_alpha();
}

void show_clouds_begin(const ShowFrame& frame, ShowCloudWalk& walk) {
  walk.frame = &frame;
  walk.cloud = -1;
  walk.rebuilt = false;
  walk.first = 0;
  walk.count = 0;
}

bool show_clouds_next(ShowCloudWalk& walk) {
  const ShowFrame& f = *walk.frame;
  const int next = walk.first + walk.count;
  const int total = walk.cloud == SHOW_CLOUD_AGENTS  ? f.agent_count
                    : walk.cloud == SHOW_CLOUD_FIELD ? FIELD_CLOUD_COUNT
                                                     : 0;
  walk.rebuilt = false;
  if (next < total) {
    walk.first = next;
    walk.count = total - next < SHOW_INSTANCES_AT_ONCE ? total - next : SHOW_INSTANCES_AT_ONCE;
    if (walk.cloud == SHOW_CLOUD_AGENTS)
      agent_instances(walk.first, walk.count, f, walk.look, walk.camera, walk.instances);
    else
      field_instances(walk.first, walk.count, f.time, walk.camera, walk.instances);
    return true;
  }
  if (walk.cloud + 1 >= SHOW_CLOUD_COUNT) {
    walk.cloud = SHOW_CLOUD_COUNT;
    walk.count = 0;
    return false;
  }
  ++walk.cloud;
  show_cloud_rebuild(walk.cloud, f.time);
  walk.ball =
      cloud_ball_of(g_cloud_positions, &g_cloud_tree.colour[CLOUD_FIRST_LEAF], CLOUD_POINTS);
  // The camera comes after the agents' cloud: its wandering rotation moves the shape
  // generator that the cloud's alphas are drawn from.
  if (walk.cloud == SHOW_CLOUD_AGENTS) {
    scene_camera(f.time, f.camera_distance, walk.camera);
    walk.look = agent_look(f);
  }
  walk.rebuilt = true;
  walk.first = 0;
  walk.count = 0;
  return true;
}

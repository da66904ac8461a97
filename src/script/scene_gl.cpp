// The GL side of the scene, its draw loops: one cloud_draw per visible agent and per field
// cloud, left out where the cloud cannot reach the picture.
#include "cloud/tree.h"
#include "render/buffers.h"
#include "script/scene.h"

namespace {
// The ball around the cloud now in the point buffers: cloud_upload staged its positions
// and sent the leaves' colours from the tree.
CloudBall uploaded_cloud_ball() {
  return cloud_ball_of(g_cloud_positions, &g_cloud_tree.colour[CLOUD_FIRST_LEAF], CLOUD_POINTS);
}
}  // namespace

void scene_draw_agents(const ShowFrame& frame, const Mat4& camera) {
  if (frame.agent_count == 0) return;
  const AgentLook look = agent_look(frame);
  const CloudBall ball = uploaded_cloud_ball();
  Mat4 instance;
  for (int i = 0; i < frame.agent_count; ++i) {
    agent_instance(i, frame, look, camera, instance);
    cloud_draw_unless_unseen(instance, ball);
  }
}

void scene_draw_field(float time, const Mat4& camera) {
  const CloudBall ball = uploaded_cloud_ball();
  Mat4 instance;
  for (int j = 0; j < FIELD_CLOUD_COUNT; ++j) {
    field_instance(j, time, camera, instance);
    cloud_draw_unless_unseen(instance, ball);
  }
}

// The GL side of the scene, its draw loops: one cloud_draw per visible agent and per field
// cloud, left out where the cloud cannot reach the picture. The instance matrices are made
// a few dozen at a time, so the decision which of them to skip runs over each group at once.
#include "cloud/tree.h"
#include "render/buffers.h"
#include "script/scene.h"

namespace {
constexpr int kInstancesAtOnce = 64;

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
  Mat4 instances[kInstancesAtOnce];
  for (int base = 0; base < frame.agent_count; base += kInstancesAtOnce) {
    const int n =
        frame.agent_count - base < kInstancesAtOnce ? frame.agent_count - base : kInstancesAtOnce;
    agent_instances(base, n, frame, look, camera, instances);
    cloud_draws_unless_unseen(instances, n, ball);
  }
}

void scene_draw_field(float time, const Mat4& camera) {
  const CloudBall ball = uploaded_cloud_ball();
  Mat4 instances[kInstancesAtOnce];
  for (int base = 0; base < FIELD_CLOUD_COUNT; base += kInstancesAtOnce) {
    const int n =
        FIELD_CLOUD_COUNT - base < kInstancesAtOnce ? FIELD_CLOUD_COUNT - base : kInstancesAtOnce;
    field_instances(base, n, time, camera, instances);
    cloud_draws_unless_unseen(instances, n, ball);
  }
}

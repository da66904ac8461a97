// The GL side of the scene, its draw loops: one cloud_draw per visible agent and per field cloud.
#include "render/buffers.h"
#include "script/scene.h"

void scene_draw_agents(const ShowFrame& frame, const Mat4& camera) {
  if (frame.agent_count == 0) return;
  const AgentLook look = agent_look(frame);
  Mat4 instance;
  for (int i = 0; i < frame.agent_count; ++i) {
    agent_instance(i, frame, look, camera, instance);
    cloud_draw(instance);
  }
}

void scene_draw_field(float time, const Mat4& camera) {
  Mat4 instance;
  for (int j = 0; j < FIELD_CLOUD_COUNT; ++j) {
    field_instance(j, time, camera, instance);
    cloud_draw(instance);
  }
}

#pragma once
// The scene: the frame's camera, one tinted cloud per visible agent, and the
// field of 1000 wandering clouds. The matrix and tint computations are separate
// from the draws (show_script_gl.cpp) so they can be checked and timed without GL.
#include "math/kernel.h"
#include "script/timeline.h"

constexpr int FIELD_CLOUD_COUNT = 1000;

// V = aspect × rotation, with column 3 of rows 0 to 2 overwritten by the fixed offsets
// (0.12, −0.12, 0.03 × camera_distance).
void scene_camera_from_rotation(const Mat4& rotation, float camera_distance, Mat4& camera);
// The camera of the frame: rotation from the wandering rotation at 0.3 × time.
void scene_camera(float time, float camera_distance, Mat4& camera);

// Base colour of agent i at the given time, before jitter.
Vec3 agent_base_colour(int i, float time);
// Base colour plus the agent's fixed integer-hash jitter.
Vec3 agent_colour(int i, float time);
// The per-frame scale factors of every agent draw.
struct AgentLook {
  float size;    // a: scale of the cloud
  float spread;  // b: scale of the agent's position
  float gain;    // g: brightness gain of the tremor
};
AgentLook agent_look(const ShowFrame& frame);
// Tint of agent i: colour × flicker × 0.8 × fade-in × gain.
Vec3 agent_tint(int i, const ShowFrame& frame, float gain);
// InstanceMatrix of agent i: camera × model, tint in row 3.
void agent_instance(int i, const ShowFrame& frame, const AgentLook& look, const Mat4& camera,
                    Mat4& instance);
// agent_instance for the agents first to first + count − 1, into instances[0..count):
// each step over the whole group, so the model matrices are all written before the
// products read them back.
void agent_instances(int first, int count, const ShowFrame& frame, const AgentLook& look,
                     const Mat4& camera, Mat4* instances);
// InstanceMatrix of a field cloud at orientation q.
void field_instance_from_quat(const Quat& q, const Mat4& camera, Mat4& instance);
// InstanceMatrix of field cloud j.
void field_instance(int j, float time, const Mat4& camera, Mat4& instance);
// field_instance for the clouds first to first + count − 1, into instances[0..count):
// the same matrices, and the same generator state left behind.
void field_instances(int first, int count, float time, const Mat4& camera, Mat4* instances);


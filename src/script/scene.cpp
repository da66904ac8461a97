#include "script/scene.h"

#include "math/random.h"
#include "swarm/swarm.h"

void scene_camera_from_rotation(const Mat4& rotation, float camera_distance, Mat4& camera) {
  // Stretch y by the window's 16:9 so x and y share one scale on screen.
  // clang-format off
  Mat4 aspect = {{1.0f, 0.0f, 0.0f, 0.0f,
                  0.0f, 1.7777778f, 0.0f, 0.0f,
                  0.0f, 0.0f, 1.0f, 0.0f,
                  0.0f, 0.0f, 0.0f, 1.0f}};
  // clang-format on
  mat4_mul(camera, aspect, rotation);
  // Offsets replace column 3 and are not stretched.
  camera.m[3] = 0.12f;
  camera.m[7] = -0.12f;
  camera.m[11] = 0.03f * camera_distance;
}

void scene_camera(float time, float camera_distance, Mat4& camera) {
  Mat4 rotation;
  quat_to_mat4(rotation, wander_rotation(0.3f * time));
  scene_camera_from_rotation(rotation, camera_distance, camera);
}

Vec3 agent_base_colour(int i, float time) {
  if (!(time > 100.0f)) {
    float m = 0.01f * time;
    if (m > 1.0f) m = 1.0f;
    const float n = 1.0f - m;
    return Vec3{m + 0.3f * n, 0.8f * m + 0.5f * n, n + 0.3f * m};
  }
  // Each agent turns over 10 s, starting d seconds after 100 s.
  const int32_t d = (17 * i * i) % 63;
  float x = 0.1f * (time - 100.0f) - 0.1f * static_cast<float>(d);
  if (x < 0.0f) x = 0.0f;
  if (x > 1.0f) x = 1.0f;
  const float n = 1.0f - x;
  return Vec3{n + 2.0f * x, 0.4f * x + 0.8f * n, 0.1f * x + 0.3f * n};
}

namespace {
// A fixed per-agent jitter of at most ±0.125 from 32-bit integer hashes, added to c.
inline Vec3 jittered(int i, Vec3 c) {
  const int32_t k = i * i + 13;
  c.x += 0.0025f * static_cast<float>((7 * k + i) % 100 - 50);
  c.y += 0.0025f * static_cast<float>((2 * i + 8 * k) % 100 - 50);
  c.z += 0.0025f * static_cast<float>((11 * k + 3 * i) % 100 - 50);
  return c;
}

// Colour × flicker × 0.8 × fade-in × gain, multiplied in that order.
inline Vec3 tinted(const Vec3& c, const ShowFrame& frame, float gain) {
  return Vec3{c.x * frame.flicker * 0.8f * frame.fade_in * gain,
              c.y * frame.flicker * 0.8f * frame.fade_in * gain,
              c.z * frame.flicker * 0.8f * frame.fade_in * gain};
}
}  // namespace

Vec3 agent_colour(int i, float time) { return jittered(i, agent_base_colour(i, time)); }

Vec3 agent_tint(int i, const ShowFrame& frame, float gain) {
  return tinted(agent_colour(i, frame.time), frame, gain);
}

AgentLook agent_look(const ShowFrame& frame) {
  AgentLook look;
  look.size = 1.5f * frame.swell + 0.1f + 0.15f * frame.tremor;
  look.spread = 0.4f * frame.swell + 0.1f;
  look.gain = 1.0f + 2.5f * frame.tremor;
  return look;
}

void agent_instance(int i, const ShowFrame& frame, const AgentLook& look, const Mat4& camera,
                    Mat4& instance) {
  agent_instances(i, 1, frame, look, camera, &instance);
}

namespace {
// The model matrix of agent i: the cloud's x axis along the side, y along up, z along the
// heading, scaled by a; the position scaled by b.
void agent_model(int i, const AgentLook& look, Mat4& model) {
  const Vec3& p = g_swarm.position[i];
  const Vec3& h = g_swarm.heading[i];
  const Vec3& u = g_swarm.up[i];
  const Vec3 s = {h.y * u.z - h.z * u.y, h.z * u.x - h.x * u.z, h.x * u.y - h.y * u.x};
  const float a = look.size;
  const float b = look.spread;
  // clang-format off
  model = {{a * s.x, a * u.x, a * h.x, b * p.x,
            a * s.y, a * u.y, a * h.y, b * p.y,
            a * s.z, a * u.z, a * h.z, b * p.z,
            0.0f, 0.0f, 0.0f, 1.0f}};
  // clang-format on
}
}  // namespace

void agent_instances(int first, int count, const ShowFrame& frame, const AgentLook& look,
                     const Mat4& camera, Mat4* instances) {
  constexpr int AT_ONCE = 64;
  Mat4 models[AT_ONCE];
  // Until 100 s every agent has the same base colour.
  const bool shared_base = !(frame.time > 100.0f);
  const Vec3 common = agent_base_colour(first, frame.time);
  for (int base = 0; base < count; base += AT_ONCE) {
    const int n = count - base < AT_ONCE ? count - base : AT_ONCE;
    for (int k = 0; k < n; ++k) agent_model(first + base + k, look, models[k]);
    for (int k = 0; k < n; ++k) mat4_mul(instances[base + k], camera, models[k]);
    for (int k = 0; k < n; ++k) {
      const int i = first + base + k;
      const Vec3 colour = jittered(i, shared_base ? common : agent_base_colour(i, frame.time));
      const Vec3 tint = tinted(colour, frame, look.gain);
      float* m = instances[base + k].m;
      m[12] = tint.x;
      m[13] = tint.y;
      m[14] = tint.z;
    }
  }
}

void field_instance(int j, float time, const Mat4& camera, Mat4& instance) {
  field_instance_from_quat(wander_rotation(0.37f * static_cast<float>(j) + 0.1f * time), camera,
                           instance);
}

void field_instances(int first, int count, float time, const Mat4& camera, Mat4* instances) {
  constexpr int AT_ONCE = 64;
  float times[AT_ONCE];
  Quat rotations[AT_ONCE];
  for (int base = 0; base < count; base += AT_ONCE) {
    const int n = count - base < AT_ONCE ? count - base : AT_ONCE;
    for (int k = 0; k < n; ++k)
      times[k] = 0.37f * static_cast<float>(first + base + k) + 0.1f * time;
    wander_rotations(times, n, rotations);
    for (int k = 0; k < n; ++k) field_instance_from_quat(rotations[k], camera, instances[base + k]);
  }
}

void field_instance_from_quat(const Quat& q, const Mat4& camera, Mat4& instance) {
  // 15 times an agent's resting cloud, sitting at the quaternion's vector part.
  Mat4 model;
  quat_to_mat4(model, q);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) model.m[4 * row + col] *= 1.5f;
  model.m[3] = q.x;
  model.m[7] = q.y;
  model.m[11] = q.z;
  mat4_mul(instance, camera, model);
  instance.m[12] = 0.2f * q.y + 0.7f;
  instance.m[13] = 0.2f * q.z + 0.8f;
  instance.m[14] = 0.2f * q.w + 0.3f;
}

// Camera, agent tints and instance matrices of the scene, without GL.
#include <gtest/gtest.h>

#include <cmath>

#include "math/kernel.h"
#include "script/scene.h"
#include "script/timeline.h"

namespace {

// Checks the scene's matrices and colours against values worked out by hand. Matrices are
// row-major with the translation in elements 3, 7 and 11, so the tests build them from the
// identity and push points through transform to see where they land. The tint tests go in stages,
// from an agent's base colour through its jittered colour to the tint scaled by the frame, so a
// failure shows which stage moved. Frames are filled by hand with just the fields a test needs,
// which keeps the timeline out of it.
Mat4 identity() { return Mat4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

// The point (x, y, z) through rows 0 to 2 of m.
Vec3 transform(const Mat4& m, Vec3 p) {
  // Row 3 is left out on purpose: field instances keep a tint there, so a division by w would
  // spoil the point.
  return Vec3{m.m[0] * p.x + m.m[1] * p.y + m.m[2] * p.z + m.m[3],
              m.m[4] * p.x + m.m[5] * p.y + m.m[6] * p.z + m.m[7],
              m.m[8] * p.x + m.m[9] * p.y + m.m[10] * p.z + m.m[11]};
}

// Fields not passed in are zeroed, not set to what the timeline would give at that time.
ShowFrame frame_with(float time, float flicker, float fade_in, float tremor) {
  ShowFrame f = {};
  f.time = time;
  f.flicker = flicker;
  f.fade_in = fade_in;
  f.tremor = tremor;
  return f;
}

TEST(SceneCamera, OffsetsReplaceColumnThreeAndOnlyYIsStretched) {
  // Rotation by 90° about z: (1, 0, 0) → (0, 1, 0), (0, 1, 0) → (−1, 0, 0).
  Mat4 quarter = identity();
  quarter.m[0] = 0.0f;
  quarter.m[1] = -1.0f;
  quarter.m[4] = 1.0f;
  quarter.m[5] = 0.0f;
  // A translation of 5, 6, 7 in the rotation argument must vanish; its case expects the same
  // result as the plain identity.
  Mat4 with_translation = identity();
  with_translation.m[3] = 5.0f;
  with_translation.m[7] = 6.0f;
  with_translation.m[11] = 7.0f;

  struct Case {
    Mat4 rotation;
    float distance;
    Vec3 point, expected;
  };
  // The offset is 0.12, −0.12 and 0.03 × distance, so distance 20 gives z = 0.6 and distance 3
  // gives 0.09. The 16 / 9 stretch applies to y after the rotation: the quarter turn takes (1, 0,
  // 0) to y = 1, which becomes 1.7778 − 0.12.
  const Case cases[] = {
      {identity(), 20.0f, {0, 0, 0}, {0.12f, -0.12f, 0.6f}},
      {identity(), 3.0f, {0, 0, 0}, {0.12f, -0.12f, 0.09f}},
      {identity(), 20.0f, {1, 1, 1}, {1.12f, 1.7777778f - 0.12f, 1.6f}},
      {quarter, 20.0f, {1, 0, 0}, {0.12f, 1.7777778f - 0.12f, 0.6f}},
      {quarter, 20.0f, {0, 1, 0}, {-0.88f, -0.12f, 0.6f}},
      {with_translation, 20.0f, {0, 0, 0}, {0.12f, -0.12f, 0.6f}},
  };
  for (const Case& c : cases) {
    Mat4 camera;
    scene_camera_from_rotation(c.rotation, c.distance, camera);
    const Vec3 q = transform(camera, c.point);
    EXPECT_NEAR(q.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(q.y, c.expected.y, 1e-6f);
    EXPECT_NEAR(q.z, c.expected.z, 1e-6f);
    EXPECT_EQ(camera.m[12], 0.0f);
    EXPECT_EQ(camera.m[13], 0.0f);
    EXPECT_EQ(camera.m[14], 0.0f);
    EXPECT_EQ(camera.m[15], 1.0f);
  }
}

TEST(AgentTint, FirstAgentsAtTheStart) {
  struct Case {
    int agent;
    int jitter[3];
    Vec3 tint;
  };
  // Jitter is in steps of 0.0025. Agent 0 has red 0.3 + 41 × 0.0025 = 0.4025, and this frame
  // scales it by 0.16 to 0.0644.
  const Case cases[] = {
      {0, {41, -46, -7}, {0.0644f, 0.0616f, 0.1572f}},
      {1, {49, -36, 7}, {0.0676f, 0.0656f, 0.1628f}},
      {2, {-29, -10, 43}, {0.0364f, 0.076f, 0.1772f}},
  };
  const ShowFrame f = frame_with(0.0f, 1.0f, 0.2f, 0.0f);
  for (const Case& c : cases) {
    const Vec3 base = agent_base_colour(c.agent, 0.0f);
    EXPECT_NEAR(base.x, 0.3f, 1e-6f);
    EXPECT_NEAR(base.y, 0.5f, 1e-6f);
    EXPECT_NEAR(base.z, 1.0f, 1e-6f);
    const Vec3 colour = agent_colour(c.agent, 0.0f);
    EXPECT_NEAR(colour.x, 0.3f + 0.0025f * c.jitter[0], 1e-6f) << c.agent;
    EXPECT_NEAR(colour.y, 0.5f + 0.0025f * c.jitter[1], 1e-6f) << c.agent;
    EXPECT_NEAR(colour.z, 1.0f + 0.0025f * c.jitter[2], 1e-6f) << c.agent;
    const Vec3 tint = agent_tint(c.agent, f, 1.0f);
    EXPECT_NEAR(tint.x, c.tint.x, 1e-4f) << c.agent;
    EXPECT_NEAR(tint.y, c.tint.y, 1e-4f) << c.agent;
    EXPECT_NEAR(tint.z, c.tint.z, 1e-4f) << c.agent;
  }
}

TEST(AgentTint, BaseColourTurnsWarmUntil100AndStaggersAfterwards) {
  struct Case {
    int agent;
    float time;
    Vec3 colour;
  };
  // Expected colours include each agent's jitter. Agent 3 at 130 s is three tenths of the way from
  // red 1.0 to 2.0, so 1.3 plus its jitter of 0.0175 gives 1.3175.
  const Case cases[] = {
      {0, 50.0f, {0.7525f, 0.535f, 0.6325f}},  // halfway through the first change
      {0, 100.0f, {1.1025f, 0.685f, 0.2825f}}, {5, 100.0f, {1.0525f, 0.71f, 0.2575f}},
      {1, 130.0f, {2.1225f, 0.31f, 0.1175f}},   // stagger 17: finished
      {3, 130.0f, {1.3175f, 0.76f, 0.2425f}},   // stagger 27: x = 0.3
      {0, 130.0f, {2.1025f, 0.285f, 0.0825f}},  // stagger 0: finished
      {5, 130.0f, {1.0525f, 0.71f, 0.2575f}},   // stagger 47: not started yet
      {3, 180.0f, {2.0175f, 0.48f, 0.1025f}},   // everyone finished by 172 s
  };
  for (const Case& c : cases) {
    const Vec3 colour = agent_colour(c.agent, c.time);
    EXPECT_NEAR(colour.x, c.colour.x, 1e-4f) << c.agent << " at " << c.time;
    EXPECT_NEAR(colour.y, c.colour.y, 1e-4f) << c.agent << " at " << c.time;
    EXPECT_NEAR(colour.z, c.colour.z, 1e-4f) << c.agent << " at " << c.time;
  }
}

TEST(AgentTint, JitterStaysWithinAnEighthForEveryAgent) {
  for (int i = 0; i < 4000; ++i) {
    const Vec3 base = agent_base_colour(i, 20.0f);
    const Vec3 colour = agent_colour(i, 20.0f);
    // An eighth is 50 jitter steps of 0.0025; the extra 0.0001 leaves room for float rounding.
    ASSERT_LE(std::fabs(colour.x - base.x), 0.1251f) << i;
    ASSERT_LE(std::fabs(colour.y - base.y), 0.1251f) << i;
    ASSERT_LE(std::fabs(colour.z - base.z), 0.1251f) << i;
  }
}

TEST(AgentLookTest, SizeSpreadAndGainFollowSwellAndTremor) {
  struct Case {
    float swell, tremor, size, spread, gain;
  };
  // The rows fit size = 0.1 + 1.5 × swell + 0.15 × tremor, spread = 0.1 + 0.4 × swell and gain = 1
  // + 2.5 × tremor. The last row gives 0.1 + 0.45 + 0.06 = 0.61. Size and gain may go negative and
  // must not be clamped.
  const Case cases[] = {{0.0f, 0.0f, 0.1f, 0.1f, 1.0f},
                        {7.0f, 0.0f, 10.6f, 2.9f, 1.0f},
                        {0.0f, -1.0f, -0.05f, 0.1f, -1.5f},
                        {0.3f, 0.4f, 0.61f, 0.22f, 2.0f}};
  for (const Case& c : cases) {
    ShowFrame f = {};
    f.swell = c.swell;
    f.tremor = c.tremor;
    const AgentLook look = agent_look(f);
    EXPECT_NEAR(look.size, c.size, 1e-6f);
    EXPECT_NEAR(look.spread, c.spread, 1e-6f);
    EXPECT_NEAR(look.gain, c.gain, 1e-6f);
  }
}

TEST(FieldInstance, CloudSitsAtItsQuaternionsVectorPart) {
  // Sine and cosine of 45°, half the angle of a quarter turn, as a unit quaternion needs.
  const float s = std::sqrt(0.5f);
  struct Case {
    Quat q;
    Vec3 tint;
  };
  const Case cases[] = {
      {{0, 0, 0, 1}, {0.7f, 0.8f, 0.5f}},
      {{0, 0, s, s}, {0.7f, 0.8f + 0.2f * s, 0.3f + 0.2f * s}},
      {{0.5f, -0.5f, 0.5f, -0.5f}, {0.6f, 0.9f, 0.2f}},
  };
  for (const Case& c : cases) {
    Mat4 instance;
    field_instance_from_quat(c.q, identity(), instance);
    const Vec3 origin = transform(instance, {0, 0, 0});
    EXPECT_NEAR(origin.x, c.q.x, 1e-6f);
    EXPECT_NEAR(origin.y, c.q.y, 1e-6f);
    EXPECT_NEAR(origin.z, c.q.z, 1e-6f);
    // The rotation part is scaled by 1.5: unit axes come out 1.5 long.
    for (int axis = 0; axis < 3; ++axis) {
      const Vec3 e = {axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
      const Vec3 p = transform(instance, e);
      const float dx = p.x - origin.x, dy = p.y - origin.y, dz = p.z - origin.z;
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 1.5f, 1e-5f);
    }
    // The tint sits in the bottom row, where an ordinary transform would hold 0, 0, 0.
    EXPECT_NEAR(instance.m[12], c.tint.x, 1e-6f);
    EXPECT_NEAR(instance.m[13], c.tint.y, 1e-6f);
    EXPECT_NEAR(instance.m[14], c.tint.z, 1e-6f);
    EXPECT_EQ(instance.m[15], 1.0f);
  }
  // The quarter turn about z maps x onto y (scaled by 1.5).
  Mat4 instance;
  // The lengths checked above would also pass with the rotation transposed; that would send x to
  // −y here, so this pins the direction of the turn.
  field_instance_from_quat(Quat{0, 0, s, s}, identity(), instance);
  const Vec3 p = transform(instance, {1, 0, 0});
  EXPECT_NEAR(p.x, 0.0f, 1e-6f);
  EXPECT_NEAR(p.y, 1.5f, 1e-5f);
  // The turn leaves z alone, so what remains is the cloud's own position, the quaternion's z.
  EXPECT_NEAR(p.z, s, 1e-6f);
}

}  // namespace

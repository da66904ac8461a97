/*
 * Checks the matrix and vector kernel by pushing points through its results and comparing them
 * with values worked out separately. The helpers fix the convention that the tests rely on:
 * matrices are row-major, points are column vectors and the offset sits in the fourth column.
 * Rotations are held against hand-picked points and against a quaternion product that shares no
 * code with the matrix route. Comparisons use a tolerance where square roots or rounding enter,
 * and exact equality where the result must be fixed to the bit, as for identities, summation order
 * and aliasing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math/kernel.h"

namespace {

// Treats p as a column vector with an implied fourth component of 1, so entries 3, 7 and 11 are
// added unscaled. The bottom row is not read; a test that cares about entries 12 to 15 has to
// check them itself.
Vec3 transform_point(const Mat4& m, const Vec3& p) {
  const float* e = m.m;
  return Vec3{e[0] * p.x + e[1] * p.y + e[2] * p.z + e[3],
              e[4] * p.x + e[5] * p.y + e[6] * p.z + e[7],
              e[8] * p.x + e[9] * p.y + e[10] * p.z + e[11]};
}

Mat4 identity() {
  Mat4 m{};
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  return m;
}

Mat4 translation(float x, float y, float z) {
  Mat4 m = identity();
  m.m[3] = x;
  m.m[7] = y;
  m.m[11] = z;
  return m;
}

// Rotates p by q as q·p·q* with the Hamilton product, independently of the matrix form.
Vec3 rotate_by_quaternion(const Quat& q, const Vec3& p) {
  auto mul = [](const Quat& a, const Quat& b) {
    return Quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  };
  // The point travels as a quaternion with w = 0. The conjugate equals the inverse only for a unit
  // q; any other length would scale the result by its square, so callers must normalize first.
  const Quat r = mul(mul(q, Quat{p.x, p.y, p.z, 0.0f}), Quat{-q.x, -q.y, -q.z, q.w});
  return Vec3{r.x, r.y, r.z};
}

void expect_vec3_near(const Vec3& actual, const Vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expect_vec3_eq(const Vec3& actual, const Vec3& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

// Sine and cosine of 45 degrees. A quaternion holds half the turning angle, so this value in w and
// in one axis component makes a 90 degree turn.
const float HALF_ROOT = std::sqrt(0.5f);

TEST(KernelQuatToMat4, RotatesPointsRightHanded) {
  struct Case {
    const char* name;
    Quat q;
    Vec3 point;
    Vec3 expected;
  };
  const Case cases[] = {
      {"identity", {0, 0, 0, 1}, {1, 2, 3}, {1, 2, 3}},
      {"z 90: x to y", {0, 0, HALF_ROOT, HALF_ROOT}, {1, 0, 0}, {0, 1, 0}},
      {"z 90: y to -x", {0, 0, HALF_ROOT, HALF_ROOT}, {0, 1, 0}, {-1, 0, 0}},
      {"x 90: y to z", {HALF_ROOT, 0, 0, HALF_ROOT}, {0, 1, 0}, {0, 0, 1}},
      {"y 90: z to x", {0, HALF_ROOT, 0, HALF_ROOT}, {0, 0, 1}, {1, 0, 0}},
      {"x 180", {1, 0, 0, 0}, {0, 1, 1}, {0, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared without values, so the conversion has to supply all sixteen entries, including the
    // constant ones checked below.
    Mat4 m;
    quat_to_mat4(m, c.q);
    expect_vec3_near(transform_point(m, c.point), c.expected, 1e-6f);
    // Exact comparison is right here: a pure rotation has no offset and a fixed bottom row, so no
    // rounding may show in these entries.
    EXPECT_EQ(m.m[3], 0.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m.m[11], 0.0f);
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[13], 0.0f);
    EXPECT_EQ(m.m[14], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
  }
}

TEST(KernelQuatToMat4, IdentityQuaternionGivesIdentityMatrix) {
  Mat4 m;
  quat_to_mat4(m, Quat{0, 0, 0, 1});
  const Mat4 expected = identity();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], expected.m[i]) << "entry " << i;
}

TEST(KernelQuatToMat4, AgreesWithQuaternionSandwichForGeneralRotations) {
  const Quat raw[] = {
      {0.3f, -0.5f, 0.2f, 0.8f}, {-0.41f, 0.85f, 0.3f, 0.14f}, {0.6f, 0.1f, -0.7f, -0.2f}};
  const Vec3 points[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -2.0f, 1.5f}};
  for (const Quat& r : raw) {
    // The raw values are not unit quaternions; the squares of the first sum to 1.02. Both routes
    // assume unit length, so without this division they could disagree through scaling alone.
    const float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    const Quat q{r.x / n, r.y / n, r.z / n, r.w / n};
    Mat4 m;
    quat_to_mat4(m, q);
    for (const Vec3& p : points)
      expect_vec3_near(transform_point(m, p), rotate_by_quaternion(q, p), 2e-6f);
  }
}

TEST(KernelMat4Mul, LeftFactorIsAppliedLast) {
  Mat4 rotation;
  quat_to_mat4(rotation, Quat{0, 0, HALF_ROOT, HALF_ROOT});
  const Mat4 move = translation(1, 2, 3);
  struct Case {
    const char* name;
    const Mat4* left;
    const Mat4* right;
    Vec3 expected;
  };
  // With the rotation on the right, (1, 0, 0) first turns to (0, 1, 0) and then moves to (1, 3,
  // 3). With the move on the right it first goes to (2, 2, 3), and the quarter turn then gives
  // (-2, 2, 3).
  const Case cases[] = {
      {"translate after rotate", &move, &rotation, {1, 3, 3}},
      {"rotate after translate", &rotation, &move, {-2, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mat4 result;
    mat4_mul(result, *c.left, *c.right);
    expect_vec3_near(transform_point(result, Vec3{1, 0, 0}), c.expected, 1e-6f);
  }
}

TEST(KernelMat4Mul, IdentityOnEitherSideLeavesTheOtherFactor) {
  Mat4 other;
  // The entries run from -1.5 to 2.25 in steps of 0.25. They are all different, so a swapped or
  // transposed entry shows, and exact in binary, so the products below can be compared with
  // equality.
  for (int i = 0; i < 16; ++i) other.m[i] = 0.25f * static_cast<float>(i) - 1.5f;
  const Mat4 one = identity();
  Mat4 result;
  mat4_mul(result, one, other);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(result.m[i], other.m[i]) << "left identity, entry " << i;
  mat4_mul(result, other, one);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(result.m[i], other.m[i]) << "right identity, entry " << i;
}

TEST(KernelMat4Mul, SumsEachEntryInColumnOrder) {
  // left row 0 · right column 0 = 1e8 + 1 − 1e8 + 0: in single precision the 1 vanishes
  // only when the terms are added in index order.
  Mat4 left{}, right{};
  // Floats near 1e8 lie 8 apart, so adding 1 to either large term leaves it unchanged.
  left.m[0] = 1e8f;
  left.m[1] = 1.0f;
  left.m[2] = -1e8f;
  right.m[0] = 1.0f;
  right.m[4] = 1.0f;
  right.m[8] = 1.0f;
  Mat4 result;
  mat4_mul(result, left, right);
  EXPECT_EQ(result.m[0], 0.0f);
  // And the mirrored case: 1 first, then the large pair.
  left.m[0] = 1.0f;
  left.m[1] = 1e8f;
  left.m[2] = -1e8f;
  mat4_mul(result, left, right);
  EXPECT_EQ(result.m[0], 0.0f);
  // Here the large pair cancels before the 1 is added, so the 1 survives. Summing from the last
  // term to the first would give 0, which is what tells the two orders apart.
  left.m[0] = 1e8f;
  left.m[1] = -1e8f;
  left.m[2] = 1.0f;
  mat4_mul(result, left, right);
  EXPECT_EQ(result.m[0], 1.0f);
}

TEST(KernelNormalize, DividesOrFallsBackToX) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vec3 v;
    Vec3 expected;
  };
  // The threshold itself still falls back to the X axis; the next float above it is divided. The
  // NaN row needs the length test to be phrased so that a failed comparison leads to the fallback,
  // since NaN compares false with everything.
  const Case cases[] = {
      {"zero", {0, 0, 0}, {1, 0, 0}},
      {"too short", {0.00005f, 0, 0}, {1, 0, 0}},
      {"exactly the threshold", {0, 0.0001f, 0}, {1, 0, 0}},
      {"just above the threshold", {0, std::nextafter(0.0001f, 1.0f), 0}, {0, 1, 0}},
      {"short but long enough", {0, 0.0002f, 0}, {0, 1, 0}},
      {"3-0-4", {3, 0, 4}, {0.6f, 0, 0.8f}},
      {"negative axis", {0, 0, -7}, {0, 0, -1}},
      {"not a number", {nan, 1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 v = c.v;
    vec3_normalize(v);
    expect_vec3_near(v, c.expected, 1e-7f);
  }
}

TEST(KernelOrthogonalize, RemovesTheAxisComponent) {
  struct Case {
    const char* name;
    Vec3 v;
    Vec3 axis;
    Vec3 expected;
  };
  // The part along the unit axis is subtracted and the rest normalized. For the diagonal axis the
  // dot product is HALF_ROOT, so (0.5, 0.5, 0) is removed and (0.5, -0.5, 0) remains before
  // scaling. Parallel vectors leave nothing, which triggers the X fallback.
  const Case cases[] = {
      {"tilted onto the plane", {0, 1, 1}, {0, 0, 1}, {0, 1, 0}},
      {"parallel falls back", {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      {"antiparallel falls back", {0, -3, 0}, {0, 1, 0}, {1, 0, 0}},
      {"already orthogonal, scaled", {0, 0, 5}, {1, 0, 0}, {0, 0, 1}},
      {"diagonal axis", {1, 0, 0}, {HALF_ROOT, HALF_ROOT, 0}, {HALF_ROOT, -HALF_ROOT, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec3 v = c.v;
    vec3_orthogonalize(v, c.axis);
    expect_vec3_near(v, c.expected, 1e-6f);
  }
}

TEST(KernelBlend, WeightBelongsToTheFirstVector) {
  const Vec3 a{0, 3, 0};
  struct Case {
    const char* name;
    Vec3 a;
    Vec3 b;
    float t;
    Vec3 expected;
  };
  const float quarter = 0.25f / std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
  const float three_quarters = 0.75f / std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
  // The blend is t·a + (1 − t)·b, then normalized. The weight is not clamped: t = 2 gives 2a − b =
  // (2, −1, 0), of length √5.
  const Case cases[] = {
      {"opposite halves cancel", a, {0, -3, 0}, 0.5f, {1, 0, 0}},
      {"t = 1 is a", a, {5, 0, 0}, 1.0f, {0, 1, 0}},
      {"t = 0 is b", a, {5, 0, 0}, 0.0f, {1, 0, 0}},
      {"t = 0.25", {1, 0, 0}, {0, 1, 0}, 0.25f, {quarter, three_quarters, 0}},
      {"t = 2 extrapolates past a",
       {1, 0, 0},
       {0, 1, 0},
       2.0f,
       {2.0f / std::sqrt(5.0f), -1.0f / std::sqrt(5.0f), 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No unit vector has a 9 in it, so a result left unwritten fails the comparison.
    Vec3 result{9, 9, 9};
    vec3_blend(c.a, c.b, c.t, result);
    expect_vec3_near(result, c.expected, 1e-6f);
  }
}

TEST(KernelBlend, ResultMayAliasEitherInput) {
  const Vec3 a{0.3f, -0.8f, 0.5f};
  const Vec3 b{-0.6f, 0.2f, 0.9f};
  Vec3 expected;
  vec3_blend(a, b, 0.37f, expected);

  // The output overwrites an input, so a component must not be read again after its slot was
  // written. The arithmetic is the same as in the separate call, hence the exact comparison.
  Vec3 into_b = b;
  vec3_blend(a, into_b, 0.37f, into_b);
  expect_vec3_eq(into_b, expected);

  Vec3 into_a = a;
  vec3_blend(into_a, b, 0.37f, into_a);
  expect_vec3_eq(into_a, expected);
}

}  // namespace

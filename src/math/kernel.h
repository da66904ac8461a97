#pragma once
// Vector, quaternion and row-major matrix kernel. Single precision throughout;
// every routine writes into caller-provided storage and allocates nothing.

struct Vec3 { float x, y, z; };
struct Vec4 { float x, y, z, w; };          // colours: r, g, b, alpha
struct Quat { float x, y, z, w; };          // w is the scalar part
struct Mat4 { float m[16]; };               // row r, column c at index 4r + c

// result = left · right; result must be distinct from both operands.
void mat4_mul(Mat4& result, const Mat4& left, const Mat4& right);
// Rotation matrix of a unit quaternion (row 3 = 0, 0, 0, 1).
void quat_to_mat4(Mat4& result, const Quat& q);
// Divide by the length when it exceeds 0.0001, otherwise (and for NaN) become (1, 0, 0).
void vec3_normalize(Vec3& v);
// Remove v's component along axis (taken as is), then normalise.
void vec3_orthogonalize(Vec3& v, const Vec3& axis);
// result = normalised t·a + (1 − t)·b; result may alias a or b.
void vec3_blend(const Vec3& a, const Vec3& b, float t, Vec3& result);

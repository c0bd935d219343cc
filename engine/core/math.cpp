/*
 * Does the rotation and transform arithmetic, with quaternions for orientation and column-major
 * matrices that act on column vectors. Euler multiplies three AngleAxis turns, and EulerAngles
 * undoes that by reading cells of the equivalent matrix, so both depend on the same y * x * z
 * product. TRS packs a translation, rotation and scale into a matrix, operator* chains matrices,
 * and InverseAffine reverses the mapping. No function here keeps state.
 */
#include "engine/core/math.h"

#include <algorithm>

namespace engine {

// Uses the half angle because a quaternion acts on a vector from both sides: 90 degrees about y
// gives {0, 0.707, 0, 0.707}. A zero axis leaves only w, which turns nothing.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(Vector3 d) {
  const Quaternion qx = AngleAxis(d.x, {1, 0, 0});
  const Quaternion qy = AngleAxis(d.y, {0, 1, 0});
  const Quaternion qz = AngleAxis(d.z, {0, 0, 1});
  return qy * qx * qz;
}

Quaternion Quaternion::Normalized() const {
  const float l = std::sqrt(x * x + y * y + z * z + w * w);
  if (l <= 0) return Identity();
  return {x / l, y / l, z / l, w / l};
}

// Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion. With
// 90 degrees about y and v = {0, 0, 1}, t is {1.414, 0, 0} and the sum is {1, 0, 0}: forward turns
// to the right.
Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 u{x, y, z};
  const Vector3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
  // R = Ry * Rx * Rz. Row 1 of R is (cx*sz, cx*cz, -sx); column 2 is (sy*cx, -sx, cy*cx).
  const Quaternion q = Normalized();
  const float r12 = 2.0f * (q.y * q.z - q.w * q.x);  // -sin(x)
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ex, ey, ez;
  // The limit is reached about 0.26 degrees from straight up or down. There the four cells read
  // below shrink towards zero with cos(x), and atan2 would return mostly noise.
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    const float r10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Gimbal lock: fold z into y.
    ex = sx > 0 ? kPi / 2 : -kPi / 2;
    const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    // At x = 90 the matrix holds only y - z, so Euler(90, 50, 20) reads back as (90, 30, 0), the
    // same orientation. At x = 270 it holds y + z.
    ey = std::atan2(-r20, r00);
    ez = 0;
  }
  return {WrapDegrees(ex * kRadToDeg), WrapDegrees(ey * kRadToDeg), WrapDegrees(ez * kRadToDeg)};
}

float AngleBetween(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same orientation, hence the absolute value. The cap at 1 keeps acos in its
  // domain.
  const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  float d = Dot(a, b);
  if (d < 0) {  // take the shorter arc
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal quaternions sin(theta) approaches zero and the division below breaks down. A
  // straight blend is close enough over so short an arc, once brought back to unit length.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                 a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  const float theta = std::acos(d);
  const float s = std::sin(theta);
  const float wa = std::sin((1 - t) * theta) / s;
  const float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Scales first, then rotates, then translates. q must be of unit length, as it is not normalized
// here.
Matrix4 Matrix4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
  Matrix4 r;
  // The rotated basis vectors, written out (this runs for every collider and
  // every level of every hierarchy each step).
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  const Vector3 cx = Vector3{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)} * s.x;
  const Vector3 cy = Vector3{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)} * s.y;
  const Vector3 cz = Vector3{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)} * s.z;
  const Vector3 columns[4] = {cx, cy, cz, t};
  for (int c = 0; c < 4; ++c) {
    r.m[c][0] = columns[c].x;
    r.m[c][1] = columns[c].y;
    r.m[c][2] = columns[c].z;
    r.m[c][3] = c == 3 ? 1.0f : 0.0f;
  }
  return r;
}

// The product applies o first and then this matrix, so a child's world matrix is parent * local.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[k][row] * o.m[c][k];
      r.m[c][row] = sum;
    }
  return r;
}

Vector3 Matrix4::TransformPoint(Vector3 p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4::TransformVector(Vector3 v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
          m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4 Matrix4::InverseAffine() const {
  // Invert the 3x3 part by cofactors, then the translation.
  const float a = m[0][0], b = m[1][0], c = m[2][0];
  const float d = m[0][1], e = m[1][1], f = m[2][1];
  const float g = m[0][2], h = m[1][2], i = m[2][2];
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // The determinant shrinks with the cube of a uniform scale: 0.00005 gives about 1.25e-13, which
  // already counts as singular.
  if (std::fabs(det) < 1e-12f) return Matrix4{};
  const float k = 1.0f / det;
  Matrix4 r;
  r.m[0][0] = (e * i - f * h) * k;
  r.m[1][0] = (c * h - b * i) * k;
  r.m[2][0] = (b * f - c * e) * k;
  r.m[0][1] = (f * g - d * i) * k;
  r.m[1][1] = (a * i - c * g) * k;
  r.m[2][1] = (c * d - a * f) * k;
  r.m[0][2] = (d * h - e * g) * k;
  r.m[1][2] = (b * g - a * h) * k;
  r.m[2][2] = (a * e - b * d) * k;
  const Vector3 t{m[3][0], m[3][1], m[3][2]};
  // From p = A * x + t follows x = inverse(A) * p - inverse(A) * t, so the new translation is the
  // old one through the inverted 3x3 part, negated.
  const Vector3 it = r.TransformVector(t);
  r.m[3][0] = -it.x;
  r.m[3][1] = -it.y;
  r.m[3][2] = -it.z;
  return r;
}

}  // namespace engine

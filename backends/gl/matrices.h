// The few matrices the passes build: products, the projections, the
// ball's normal matrix and rows for eye-relative points, in the engine's
// column-major layout (m[column][row]).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math.h"

namespace backends::gl {

inline engine::Matrix4 Multiply(const engine::Matrix4& a, const engine::Matrix4& b) {
  engine::Matrix4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k][row] * b.m[c][k];
      r.m[c][row] = s;
    }
  }
  return r;
}

// Left-handed view space (+z forward) to clip space, depth -1..1.
inline engine::Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  engine::Matrix4 p;
  const float f = 1.0f / std::tan(std::clamp(fovYDegrees, 1.0f, 179.0f) * engine::kDegToRad / 2);
  p.m[0][0] = f / aspect;
  p.m[1][1] = f;
  p.m[2][2] = (farZ + nearZ) / (farZ - nearZ);
  p.m[2][3] = 1;
  p.m[3][2] = -2 * farZ * nearZ / (farZ - nearZ);
  p.m[3][3] = 0;
  return p;
}

// Pixels from the bottom-left corner to clip space.
inline engine::Matrix4 Ortho(float width, float height) {
  engine::Matrix4 p;
  p.m[0][0] = 2 / width;
  p.m[1][1] = 2 / height;
  p.m[2][2] = -1;
  p.m[3][0] = -1;
  p.m[3][1] = -1;
  return p;
}

inline engine::Matrix4 ScaleMatrix(engine::Vector3 s) {
  engine::Matrix4 m;
  m.m[0][0] = s.x;
  m.m[1][1] = s.y;
  m.m[2][2] = s.z;
  return m;
}

// Row `row` of the affine or projective map `m` as it applies to points
// given relative to `eye`: for p - eye it gives what the row gives for p.
inline std::array<float, 4> RowFromEye(const engine::Matrix4& m, int row, engine::Vector3 eye) {
  return {m.m[0][row], m.m[1][row], m.m[2][row],
          m.m[0][row] * eye.x + m.m[1][row] * eye.y + m.m[2][row] * eye.z + m.m[3][row]};
}

// For a sphere drawn with `model`: the matrix that takes a point's offset
// from its centre to its normal, whatever the scale (the inverse of the
// upper 3×3, its transpose times itself). Symmetric, so either order.
inline void SphereNormalMatrix(const engine::Matrix4& model, float out[9]) {
  const engine::Matrix4 inv = model.InverseAffine();
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) {
      out[c * 3 + r] =
          inv.m[r][0] * inv.m[c][0] + inv.m[r][1] * inv.m[c][1] + inv.m[r][2] * inv.m[c][2];
    }
  }
}

}  // namespace backends::gl

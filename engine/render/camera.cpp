/*
 * Converts between screen pixels and world space through view coordinates from -1 to 1, scaled by
 * the tangent of half the vertical field of view and, across, by the aspect too. On the way to the
 * world, a screen without size counts as square with the point at its centre.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/scene/game_object.h"

namespace engine {

void Camera::ScreenPointToRay(Vector3 screen, float w, float h, Vector3& origin,
                              Vector3& direction) const {
  const float aspect = (w > 0 && h > 0) ? w / h : 1.0f;
  const float halfH = std::tan(fieldOfView * kDegToRad / 2);
  const float nx = h > 0 && w > 0 ? (screen.x / w) * 2 - 1 : 0;
  const float ny = h > 0 && w > 0 ? (screen.y / h) * 2 - 1 : 0;
  const Vector3 local{nx * halfH * aspect, ny * halfH, 1};
  origin = transform().position();
  direction = (transform().rotation() * local).Normalized();
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen, float w, float h) const {
  const float aspect = (w > 0 && h > 0) ? w / h : 1.0f;
  const float halfH = std::tan(fieldOfView * kDegToRad / 2);
  const float nx = h > 0 && w > 0 ? (screen.x / w) * 2 - 1 : 0;
  const float ny = h > 0 && w > 0 ? (screen.y / h) * 2 - 1 : 0;
  // Depth runs along the forward axis, not along the ray: at 60 degrees, the top edge at z = 10
  // lies about 5.77 up.
  const Vector3 local{nx * halfH * aspect * screen.z, ny * halfH * screen.z, screen.z};
  return transform().position() + transform().rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, float w, float h) const {
  const Vector3 local = transform().rotation().Inverse() * (world - transform().position());
  // Zero depth would divide by zero; a negative one goes on and comes out mirrored.
  if (w <= 0 || h <= 0 || local.z == 0) return {0, 0, local.z};
  const float aspect = w / h;
  const float halfH = std::tan(fieldOfView * kDegToRad / 2);
  const float nx = local.x / (local.z * halfH * aspect);
  const float ny = local.y / (local.z * halfH);
  return {(nx + 1) / 2 * w, (ny + 1) / 2 * h, local.z};
}

}  // namespace engine

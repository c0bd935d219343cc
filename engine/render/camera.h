// The main camera: a perspective view along its forward axis.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 200;
  Color background{0.1f, 0.1f, 0.12f, 1};
  // Touch controls answer only while this is on.
  bool uiInputEnabled = true;

  // Screen point in pixels (origin bottom-left) with z = distance in front
  // of the camera, to a world point.
  Vector3 ScreenToWorldPoint(Vector3 screen, float screenWidth, float screenHeight) const;
  // The inverse: a world point to screen pixels (origin bottom-left), z its
  // distance in front of the camera (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world, float screenWidth, float screenHeight) const;
  // A ray from the camera through a screen point: origin and unit direction.
  void ScreenPointToRay(Vector3 screen, float screenWidth, float screenHeight, Vector3& origin,
                        Vector3& direction) const;
};

}  // namespace engine

// A burst of particles, as data: `count` sparks fly out from the object's
// position along its forward axis (a cone, as emitters usually point) at once and fade over
// `lifetime` seconds of game time. Where each spark is follows from its index and the burst's age
// alone, so the backend needs no per-particle state and nothing allocates while it plays.
#pragma once

#include <cstdint>

#include "engine/engine.h"

namespace engine {

class ParticleBurst : public Renderable {
 public:
  ParticleBurst() : Renderable(Kind::Particles) {}
  int count = 16;
  float lifetime = 0.7f;  // game seconds
  float speed = 4;        // world units per second at the start
  float gravity = 6;      // world units per second squared, against forward
  float size = 0.18f;     // world units, shrinking to nothing
  Color color{1, 1, 1, 1};
  uint32_t seed = 1;
  float age = 0;  // game seconds since the burst began

  void OnSpawned() override { Restart(); }
  void Start() override { Restart(); }
  void Update() override { age += engine().time().deltaTime; }
  void Restart() {
    age = 0;
    ++seed;
  }
  bool finished() const { return age >= lifetime; }

  // Spark i at this age: offset in the object's own axes (world units, no
  // scale) and how far
  // through its life it is (0..1).
  Vector3 Offset(int i, float& life) const {
    const uint32_t h = Hash(seed * 7919u + static_cast<uint32_t>(i));
    const float u = static_cast<float>(h & 0xffff) / 65535.0f;
    const float v = static_cast<float>(h >> 16) / 65535.0f;
    const float azimuth = u * 2 * kPi;
    const float up = 0.35f + 0.65f * v;  // mostly forward, out of the floor
    const float side = std::sqrt(1 - up * up);
    const float s = speed * (0.6f + 0.4f * v);
    const Vector3 velocity{std::cos(azimuth) * side * s, std::sin(azimuth) * side * s, up * s};
    life = lifetime > 0 ? age / lifetime : 1;
    return velocity * age + Vector3{0, 0, -0.5f * gravity * age * age};
  }

 private:
  static uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
  }
};

}  // namespace engine

// A headless engine for engine tests, plus a few helpers for driving frames
// and comparing vectors and angles.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "engine/engine.h"

namespace enginetest {

using namespace engine;

// Real seconds of one step that the engine never splits (below 1/60 s) and
// that is a power of two, so game time stays exact in float.
inline constexpr float kExactStep = 1.0f / 64.0f;

class EngineTest : public ::testing::Test {
 protected:
  backends::HeadlessPlatform platform;
  Engine eng{platform, 7};

  Scene& scene() { return eng.scene(); }

  void Frame(float realSeconds = 1.0f / 60.0f, const InputFrame& input = {}) {
    eng.Frame(realSeconds, input);
  }
  void Frames(int count, float realSeconds = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) eng.Frame(realSeconds, {});
  }
  // One step of exactly `gameSeconds` of game time (a dyadic value keeps it
  // exact): the time scale stretches a short real step.
  void GameStep(float gameSeconds) {
    eng.SetTimeScale(gameSeconds / kExactStep);
    eng.Frame(kExactStep, {});
  }
};

inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  const Vector3 d = actual - expected;
  if (std::fabs(d.x) <= tolerance && std::fabs(d.y) <= tolerance && std::fabs(d.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Degrees apart on the circle, so 359.9999 and 0 count as equal.
inline float AngleGap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::fmin(d, 360.0f - d);
}

inline ::testing::AssertionResult NearAngles(Vector3 actual, Vector3 expected,
                                             float tolerance = 1e-2f) {
  if (AngleGap(actual.x, expected.x) <= tolerance && AngleGap(actual.y, expected.y) <= tolerance &&
      AngleGap(actual.z, expected.z) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "angles (" << actual.x << ", " << actual.y << ", " << actual.z << ") are not ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b,
                                               float toleranceDegrees = 0.05f) {
  const float angle = AngleBetween(a, b);
  if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// Writes what happens to it into a shared log, as "<label>:<event>".
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>* log, std::string label)
      : log_(log), label_(std::move(label)) {}

  void Awake() override { Note("awake"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void OnSpawned() override { Note("spawned"); }
  void OnDespawned() override { Note("despawned"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }

  void Note(const std::string& event) { log_->push_back(label_ + ":" + event); }

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

}  // namespace enginetest

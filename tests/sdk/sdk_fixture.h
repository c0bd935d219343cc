// A bare scene for the SDK's overlays: a headless engine with one camera at
// the origin looking along +z, the trace collected as JSON, and helpers to
// run real time and to press at a world point through the camera.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "engine/engine.h"

namespace sdktest {

using engine::Vector3;

// A power-of-two step keeps real time exact in the engine's clock.
inline constexpr float kStep = 1.0f / 64.0f;

class SdkTest : public ::testing::Test {
 protected:
  SdkTest() {
    engine::GameObject& cameraObject = eng.scene().CreateObject("Main Camera");
    camera = &cameraObject.AddComponent<engine::Camera>();
    eng.SetMainCamera(camera);
    eng.trace().SetSink(
        [this](std::string_view line) { events.push_back(nlohmann::json::parse(line)); });
    eng.FinishLoading();
    baselineObjects = eng.scene().objectCount();
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) eng.Frame(kStep, {});
  }
  // Runs frames until `seconds` more of real time have passed.
  void RunFor(double seconds) {
    const double until = eng.time().realTime + seconds;
    while (eng.time().realTime + 1e-9 < until) eng.Frame(kStep, {});
  }

  // The pixel where a world point shows, for a camera at the origin.
  Vector3 ScreenPoint(Vector3 world) const {
    const float w = static_cast<float>(platform.screenWidth());
    const float h = static_cast<float>(platform.screenHeight());
    const float halfH = std::tan(camera->fieldOfView * engine::kDegToRad / 2);
    const float nx = world.x / (world.z * halfH * (w / h));
    const float ny = world.y / (world.z * halfH);
    return {(nx + 1) / 2 * w, (ny + 1) / 2 * h, 0};
  }
  // A touch-down and release at one pixel within one frame.
  void PressAt(Vector3 pixel) {
    engine::InputFrame input;
    input.pointerDown = input.pointerUp = true;
    input.pointerPosition = pixel;
    eng.Frame(kStep, input);
  }
  void PressObject(const std::string& name) {
    engine::GameObject* o = eng.scene().Find(name);
    ASSERT_NE(o, nullptr) << name;
    PressAt(ScreenPoint(o->transform().position()));
  }

  std::vector<nlohmann::json> Events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events) {
      if (e["ev"] == ev) out.push_back(e);
    }
    return out;
  }
  // The "shown" values of one screen's events, in order.
  std::vector<bool> ScreenShown(const std::string& name) const {
    std::vector<bool> out;
    for (const auto& e : Events("screen")) {
      if (e["name"] == name) out.push_back(e["shown"].get<bool>());
    }
    return out;
  }

  backends::HeadlessPlatform platform;  // 1080 × 1920, portrait
  engine::Engine eng{platform, 1};
  engine::Camera* camera = nullptr;
  std::vector<nlohmann::json> events;
  size_t baselineObjects = 0;
};

// A full-screen game button behind the overlays, as the game's start area is.
struct GameButton {
  explicit GameButton(engine::Engine& eng, engine::Camera& camera) {
    engine::GameObject& o =
        eng.scene().CreateObject("GameButton", &camera.gameObject().transform());
    o.transform().SetLocalPosition({0, 0, 5});
    o.SetLayer(5);
    o.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{8, 12, 0.1f});
    auto& control = o.AddComponent<engine::TouchControl>();
    control.onPress = [this] { ++presses; };
  }
  int presses = 0;
};

}  // namespace sdktest

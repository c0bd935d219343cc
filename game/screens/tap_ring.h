// The ring that spreads from the tutorial hand's fingertip: it takes the
// alpha of the glow that flashes at each tap and grows as that fades, so it
// needs no tween of its own.
#pragma once

#include "engine/engine.h"

namespace game {

class TapRing : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> shine;
  float tapScale = 0.6f;    // at the tap, the glow at full alpha
  float fadedScale = 2.0f;  // when the glow has gone

  void Update() override {
    auto* ring = gameObject().GetComponent<engine::TextMesh>();
    if (!ring || !shine) return;
    const float a = shine->color.a;
    ring->color.a = a;
    const float scale = fadedScale + (tapScale - fadedScale) * a;
    transform().SetLocalScale({scale, scale, 1});
  }
};

}  // namespace game

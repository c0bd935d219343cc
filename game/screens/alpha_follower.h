// Keeps a text's alpha equal to a sprite's, so a caption fades with the
// button it sits on without a tween of its own.
#pragma once

#include "engine/engine.h"

namespace game {

class AlphaFollower : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> source;

  void Update() override {
    auto* text = gameObject().GetComponent<engine::TextMesh>();
    if (text && source) text->color.a = source->color.a;
  }
};

}  // namespace game

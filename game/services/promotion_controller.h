// Opens the publisher's privacy form from a control of the scene.
#pragma once

#include "engine/engine.h"

namespace game {

class BrindlexPromotionController : public engine::Component {
 public:
  void ShowGDPR();
};

}  // namespace game

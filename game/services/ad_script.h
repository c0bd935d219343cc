// The rewarded-video controller of the score screen.
#pragma once

#include "engine/engine.h"

namespace game {

class AdScript : public engine::Component {
 public:
  // Offers the rewarded video while the score screen is up. The offer itself
  // arrives with the publisher SDK; until then the poll ends at once.
  engine::Sequence CheckVideoAds();
};

}  // namespace game

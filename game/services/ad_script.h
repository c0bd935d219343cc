// The rewarded video of the score screen: polls the SDK while the screen is
// up, shows the video button, plays the video and pays 100 gems for it.
#pragma once

#include "engine/engine.h"

namespace game {

class GameController;

class AdScript : public engine::Component {
 public:
  engine::Ref<GameController> gameC;

  void Start() override;
  engine::Sequence CheckVideoAds();
  void ShowVideoAdForCoins();
  void FinishedRewardedVideo(bool rewardedFinished);
};

}  // namespace game

/*
 * Offers a rewarded video and pays for it. CheckVideoAds asks the SDK once a second and has the
 * controller slide its button in while a video is ready. A tap runs ShowVideoAdForCoins, which
 * takes the button away, ends the poll and starts the video. The SDK's answer reaches
 * FinishedRewardedVideo through a callback, and a finished video adds gems to the controller's
 * stored count.
 */
#include "game/services/ad_script.h"

#include "game/common/counters.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"
#include "game/settings/sound_controller.h"
#include "sdk/publisher_sdk.h"

namespace game {

namespace {
constexpr const char* kOfferPlacement = "plumo_gameOverScreen";
constexpr const char* kVideoPlacement = "rewarded_for_100_gems";
constexpr int kVideoGems = 100;
constexpr float kButtonShownX = 0.25f;
constexpr float kButtonHiddenX = 1.0f;
constexpr float kSlideSeconds = 0.5f;
}  // namespace

void AdScript::Start() {
  if (auto* o = engine().scene().FindWithTag(tags::kGameController)) {
    gameC = o->GetComponent<GameController>();
  }
}

engine::Sequence AdScript::CheckVideoAds() {
  // The poll can start before this component's first frame.
  if (!gameC) Start();
  for (;;) {
    if (sdk::PublisherSdk::advertisement().IsRewardedVideoAvailable() && gameC) {
      gameC->ShowVideoAdButton();
    }
    co_await engine::Wait(1.0f);
  }
}

void AdScript::ShowVideoAdForCoins() {
  if (!gameC) Start();
  if (!gameC) return;
  if (gameC->soundC) gameC->soundC->PlaySound("button");
  gameC->HideVideoAdButton();
  // HideVideoAdButton only starts a half-second slide, so the button is also moved to its end
  // position and switched off at once.
  if (engine::GameObject* button = gameC->videoAdButton.get()) {
    Vector3 p = button->transform().localPosition();
    p.x = kButtonHiddenX;
    button->transform().SetLocalPosition(p);
    button->SetActive(false);
  }
  // Otherwise the next pass of the poll could slide the button back in.
  StopSequence("CheckVideoAds");
  // The answer may come after this component is gone, so the callback tests a Ref instead of using
  // a bare this.
  engine::Ref<AdScript> self(this);
  sdk::PublisherSdk::advertisement().ShowRewardedVideo(kVideoPlacement, [self](bool rewarded) {
    if (self) self->FinishedRewardedVideo(rewarded);
  });
}

void AdScript::FinishedRewardedVideo(bool rewardedFinished) {
  if (!rewardedFinished || !gameC) return;
  gameC->AddIncentivizedGems(kVideoGems);
  if (gameC->soundC) gameC->soundC->PlaySound("purchase");
}

void GameController::ShowVideoAdButton() {
  if (!videoAdButton) return;
  // Checked before SetActive, so a poll that finds the button still up does not report the
  // opportunity again.
  if (!videoAdButton->activeInHierarchy()) {
    sdk::PublisherSdk::advertisement().NotifyRewardedOpportunity(kOfferPlacement);
  }
  videoAdButton->SetActive(true);
  engine().tweens().MoveLocalX(videoAdButton->transform(), kButtonShownX, kSlideSeconds);
}

void GameController::HideVideoAdButton() {
  if (!videoAdButton) return;
  engine()
      .tweens()
      .MoveLocalX(videoAdButton->transform(), kButtonHiddenX, kSlideSeconds)
      .OnComplete([this] { SetVideoAdButtonInactive(); });
}

void GameController::SetVideoAdButtonInactive() {
  if (videoAdButton) videoAdButton->SetActive(false);
}

void GameController::AddIncentivizedGems(int newGems) {
  PlaySound("changeColorSound");
  // Stops at the limit instead of overflowing. With 250 gems, a reward of 100 gives 350, shown as
  // "350 X".
  gemCount = SaturatingAdd(gemCount, newGems);
  SetText(engine(), gemCountText.get(), "gemCountText", std::to_string(gemCount) + " X");
  engine().preferences().SetInt("GemCount", gemCount);
}

}  // namespace game

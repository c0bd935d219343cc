// The main menu: faded in by a sequence between rounds, out when a round
// starts; the pulsing tap prompt, the shop button's pulse and the gem counter.
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"

namespace game {

namespace {
constexpr float kStepSeconds = 0.5f;
constexpr float kFadeSeconds = 0.5f;
constexpr float kTapPromptSeconds = 1.0f;
// Index into mainMenuSprites, so the shop pulse works only while the shop button keeps this slot.
constexpr int kShopSprite = 5;
constexpr Vector3 kShopRestScale{0.9f, 0.9f, 1};
constexpr Vector3 kShopBigScale{1.1f, 1.1f, 1};
// Both limits must hold for the pulse: 69 unlocked items with 100 gems starts it, while 70 items
// or 99 gems does not.
constexpr int kPulseBelowUnlocked = 70;
constexpr int kPulseFromGems = 100;
constexpr float kGemCountInHeight = 0.04f;
constexpr float kGemCountOutHeight = 0.22f;
}  // namespace

void GameController::FadeSprite(engine::SpriteRenderer& sprite, float alpha, float seconds) {
  engine().tweens().Alpha(sprite.gameObject(), sprite.color, alpha, seconds);
}

// Hands back the tween's builder so callers can chain OnComplete; the tap prompt's loop and the
// menu's hiding depend on that.
engine::TweenBuilder GameController::FadeText(engine::TextMesh& text, float alpha, float seconds) {
  return engine().tweens().Alpha(text.gameObject(), text.color, alpha, seconds);
}

// Null when the list has five sprites or fewer, or when the slot is empty.
engine::SpriteRenderer* GameController::ShopSprite() const {
  return mainMenuSprites.size() > kShopSprite ? mainMenuSprites[kShopSprite].get() : nullptr;
}

// The buttons, their captions and the like button, if it still exists;
// inactive ones keep their alpha.
void GameController::FadeMenuButtons(float alpha) {
  for (auto& sprite : mainMenuSprites) {
    if (sprite && sprite->gameObject().activeInHierarchy())
      FadeSprite(*sprite, alpha, kFadeSeconds);
  }
  if (facebookBtn && facebookBtnSprite) FadeSprite(*facebookBtnSprite, alpha, kFadeSeconds);
  for (auto& caption : menuCaptions) {
    if (caption && caption->gameObject().activeInHierarchy())
      FadeText(*caption, alpha, kFadeSeconds);
  }
}

// The screen is activated first because FadeMenuButtons skips sprites and captions that are
// inactive in the hierarchy.
Sequence GameController::ShowMainMenu() {
  if (mainMenuScreen) mainMenuScreen->SetActive(true);
  if (facebookBtn) facebookBtn->SetActive(true);
  SetupColors();
  ShowDailyButton();
  if (tapToPlayText) tapToPlayText->color.a = 0;
  TraceScreen(engine(), "MainMenu", true);
  co_await engine::Wait(kStepSeconds);

  // Must be set before the call below, which returns at once while the flag is false.
  loopTapText = true;
  FadeTapTextIn();
  FadeMenuButtons(1);
  for (auto* text : {titleText.get(), roundsPlayedText.get(), highscoreMenuText.get()}) {
    if (text) FadeText(*text, 1, kFadeSeconds);
  }
  // As long as the fades above, so the shop starts to pulse when they are due to end.
  co_await engine::Wait(kStepSeconds);

  if (unlockedItems < kPulseBelowUnlocked && gemCount >= kPulseFromGems) {
    StartSequence("AnimateShopSprite", AnimateShopSprite());
  }
}

void GameController::HideMainMenu() {
  // Ends the prompt's loop: when a running fade completes, the next half sees the flag and
  // returns.
  loopTapText = false;
  StopSequence("AnimateShopSprite");
  if (engine::SpriteRenderer* shop = ShopSprite()) {
    // Done before FadeMenuButtons, which starts a new tween on this same object.
    engine().tweens().Cancel(shop->gameObject());
    // A pulse stopped midway would otherwise leave the button at some scale other than its resting
    // one.
    shop->transform().SetLocalScale(kShopRestScale);
  }
  FadeMenuButtons(0);
  for (auto* text : {titleText.get(), tapToPlayText.get(), roundsPlayedText.get()}) {
    if (text) FadeText(*text, 0, kFadeSeconds);
  }
  // The end of this text's fade is the signal to switch the menu off. Without the text there is
  // nothing to wait for, so the menu goes at once and the other fades are not seen.
  if (highscoreMenuText) {
    FadeText(*highscoreMenuText, 0, kFadeSeconds).OnComplete([this] { SetMainMenuInactive(); });
  } else {
    SetMainMenuInactive();
  }
}

void GameController::SetMainMenuInactive() {
  if (mainMenuScreen) mainMenuScreen->SetActive(false);
  if (facebookBtn) facebookBtn->SetActive(false);
  TraceScreen(engine(), "MainMenu", false);
}

// Calls FadeTapTextOut on completion, which calls back here, so one full blink takes two seconds.
void GameController::FadeTapTextIn() {
  if (!loopTapText || !tapToPlayText) return;
  FadeText(*tapToPlayText, 1, kTapPromptSeconds).OnComplete([this] { FadeTapTextOut(); });
}

void GameController::FadeTapTextOut() {
  if (!loopTapText || !tapToPlayText) return;
  FadeText(*tapToPlayText, 0, kTapPromptSeconds).OnComplete([this] { FadeTapTextIn(); });
}

Sequence GameController::AnimateShopSprite() {
  for (;;) {
    engine::SpriteRenderer* shop = ShopSprite();
    if (!shop) co_return;
    engine()
        .tweens()
        .Scale(shop->transform(), kShopBigScale, 0.5f)
        .SetEase(engine::Ease::OutBounce);
    co_await engine::Wait(0.5f);
    // Looked up again because the sprite may have been destroyed during the wait.
    if (!(shop = ShopSprite())) co_return;
    engine().tweens().Scale(shop->transform(), kShopRestScale, 0.2f);
    co_await engine::Wait(0.2f);
  }
}

void GameController::MoveGemCountIn() {
  if (gemCountGO) engine().tweens().MoveLocalY(gemCountGO->transform(), kGemCountInHeight, 0.5f);
}

void GameController::MoveGemCountOut() {
  if (gemCountGO) engine().tweens().MoveLocalY(gemCountGO->transform(), kGemCountOutHeight, 0.5f);
}

}  // namespace game

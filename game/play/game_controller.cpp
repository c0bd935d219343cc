// Start-up, the frame loop, the start of a round, its end and the reset.
#include "game/play/game_controller.h"

#include "game/common/counters.h"
#include "game/common/scene_contract.h"
#include "game/play/player.h"
#include "game/play/spinners.h"
#include "game/scene/track_geometry.h"
#include "game/screens/screen_events.h"
#include "game/services/ad_script.h"
#include "game/settings/sound_controller.h"
#include "game/track/floor.h"

namespace game {

std::string GameController::facebookURL;
std::string GameController::facebookPage;
std::string GameController::twitterURL;
std::string GameController::twitterPage;
std::string GameController::androidStoreURL;
std::string GameController::iphoneStoreURL;
std::string GameController::androidStoreWebURL;

namespace {
constexpr float kMenuTimeScale = 0.9f;
constexpr float kFallDepth = 17.0f;
constexpr Vector3 kCameraPlayRotation = geometry::kCameraRotation;
constexpr int kFallBuzzMs = 40;
constexpr float kBackWindowSeconds = 2.0f;
constexpr const char* kQuitToast = "Press again to quit";
}  // namespace

// Widens the view on screens narrower than 1:2 in proportion to how narrow they are. At 1080 x
// 2400 the aspect is 0.45, so 60 degrees becomes 60 * 0.5622 / 0.45, about 75.
float GameController::FittedFieldOfView(float sceneFieldOfView, int screenWidth, int screenHeight) {
  // A zero or negative size would divide by zero: keep the scene's view.
  if (screenWidth <= 0 || screenHeight <= 0) return sceneFieldOfView;
  const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
  return aspect < 0.5f ? sceneFieldOfView * (0.5622f / aspect) : sceneFieldOfView;
}

// Works from the saved scene value, not from the camera's current one, so repeated resizes do not
// widen the view step by step.
void GameController::FitView() {
  if (engine::Camera* camera = engine().mainCamera()) {
    camera->fieldOfView = FittedFieldOfView(sceneFieldOfView_, engine().platform().screenWidth(),
                                            engine().platform().screenHeight());
  }
}

// A phone turned upright after the game started sideways must get the same
// view as one that started upright.
void GameController::OnScreenResized() { FitView(); }

engine::ObjectPool& GameController::pool() const { return *pool_; }

void GameController::PlaySound(const char* name) {
  if (soundC) soundC->PlaySound(name);
}

// Both the label and the trace get the points without the random base; the raw score is not shown.
void GameController::ShowScore() {
  SetText(engine(), scoreText.get(), "scoreText", std::to_string(shownPoints()));
  if (auto e = engine().trace().Event("score")) e.Int("points", shownPoints());
}

void GameController::Awake() {
  engine().SetTargetFrameRate(60);
  // Must be read before FitView overwrites it, or the fitted angle would be taken for the scene's
  // own.
  if (engine::Camera* camera = engine().mainCamera()) sceneFieldOfView_ = camera->fieldOfView;
  FitView();
  engine::Scene& scene = engine().scene();
  if (auto* o = scene.FindWithTag(tags::kPlayer)) playerS = o->GetComponent<Player>();
  if (auto* o = scene.FindWithTag(tags::kSoundController))
    soundC = o->GetComponent<SoundController>();
  if (auto* o = scene.FindWithTag(tags::kMainPool)) mainPool = o;
  adController = gameObject().GetComponent<AdScript>();
  pool_ = engine().FindPool(kMainPoolName);
}

void GameController::Start() {
  LoadComfort();  // the device's own switches and the day's best, beside the progress
  LoadDailyBest();
  engine::PreferenceStore& store = engine().preferences();
  StartSequence("BuildAllItemsOnce", BuildAllItemsOnce());
  if (store.GetInt("Volume", 1) == 0) SoundOnOff();
  if (store.GetInt("FacebookLike", 0) == 1 && facebookBtn) engine().scene().Destroy(*facebookBtn);
  InitGameServices();
  floorList.clear();
  floorList.reserve(64);  // more than are ever in play, so building never grows it
  rotationList.clear();
  SetupVariables();
  if (showTutorial == 1) SetupTutorial();
  StartNewGame();
  StartSequence("ShowMainMenu", ShowMainMenu());
  StartSequence("CheckChinese", CheckChinese());
  MoveGemCountIn();
}

// Spreads its work over frames: it waits one, places a shop far off at -20 on each axis and spawns
// the two gem effects, then destroys the shop a frame later. shopGO is cleared at the end so that
// it does not go on naming the destroyed shop.
Sequence GameController::BuildAllItemsOnce() {
  co_await engine::NextFrame();
  if (shopPrefab) {
    shopGO = &engine().scene().Instantiate(*shopPrefab);
    shopGO->transform().SetPosition({-20, -20, -20});
  }
  if (gemParticles) pool().Spawn(*gemParticles, {10, 0, 0}, engine::Quaternion::Euler(-90, 0, 0));
  if (plusOne) pool().Spawn(*plusOne, {10, 0, 0}, engine::Quaternion::Identity());
  co_await engine::NextFrame();
  if (shopGO) engine().scene().Destroy(*shopGO);
  shopGO = {};
}

void GameController::StartNewGame() {
  // The first draw fills the upper half of the seed. Taking it in its own statement fixes the
  // order of the two draws, which a single expression would leave open.
  auto draw = [this] {
    const uint64_t high = engine().random().Next();
    return (high << 32) | engine().random().Next();
  };
  // Drawn before the call because C++ leaves the order of evaluating arguments open; the track
  // seed always takes the earlier draws.
  const uint64_t newTrackSeed = draw();
  StartNewGame(newTrackSeed, draw());
}

// Each preparation of a round ends up here, with random seeds or given ones. Both streams are
// seeded before anything draws from them: the score's base just below, and the track once
// SetupFloors runs.
void GameController::StartNewGame(uint64_t newTrackSeed, uint64_t newPlaySeed) {
  trackSeed = newTrackSeed;
  playSeed = newPlaySeed;
  ++roundsPrepared;
  trackRandom.Seed(trackSeed);
  playRandom.Seed(playSeed);
  scoreCryptor = playRandom.Range(1, 100);
  // Starting at the base means zero points: with a base of 37 the score starts at 37, and 42 later
  // shows as 5. Both fields must be set before ShowScore subtracts them.
  score = scoreCryptor;
  ShowScore();
  engine().SetTimeScale(kMenuTimeScale);
  blockCounter = 0;
  smallBlockPercentage = 2;
  SetupFloors();
}

void GameController::Update() {
  const float dt = engine().time().deltaTime;
  if (timeCounterActive) timeCounter += dt;
  if (!gameOver) {
    if (!paused) {
      const Vector3 step = floorSpeed * dt;
      for (Transform* block : floorList) block->Translate(step, engine::Space::Self);
    }
    // A press quick enough to go down and up within one step starts the
    // round on its release; its touch-down is not also the first hop.
    const bool startedByThisPress = engine().stepCount() == roundStartStep_;
    // Only a press in a running round counts as a hop. With canJump set it moves the ball at once,
    // otherwise it is kept in jumpAgain.
    if (engine().input().GetPointerDown() && !startedByThisPress) {
      // Taps in the air leave one queued hop, however many there are.
      if (canJump) {
        MoveBall(false);
      } else {
        jumpAgain = true;
      }
    }
  }
  // The back key works in and out of a round: the first press opens a two-second window, and a
  // second press inside it quits.
  if (engine().input().GetBackDown()) {
    if (pressedBack) {
      engine().Quit();
    } else {
      StartSequence("PressedBackBtn", PressedBackBtn());
      engine().ShowToast(kQuitToast);
    }
  }
}

Sequence GameController::PressedBackBtn() {
  pressedBack = true;
  co_await engine::Wait(kBackWindowSeconds);
  pressedBack = false;
}

// Set on the way out and on the way back alike, since the argument is ignored; the focus callback
// below sets it only when focus is lost.
void GameController::OnApplicationPause(bool) { leftApp = true; }

void GameController::OnApplicationFocus(bool focused) {
  if (!focused) leftApp = true;
}

void GameController::StartRolling() {
  timeCounterActive = true;
  timeCounter = 0;
  MoveGemCountOut();
  PlaySound("startGame");
  if (showTutorial == 1) {
    if (tutorial2) tutorial2->SetActive(true);
    StartSequence("CheckChinese", CheckChinese());
  }
  // From here Update moves the blocks and takes taps as hops. The step number is stored beside it
  // so that Update can tell the starting press from a later one.
  gameOver = false;
  roundStartStep_ = engine().stepCount();
  if (startGameCollider) startGameCollider->SetActive(false);
  if (rotateS) rotateS->canRotate = true;
  // Stays at the largest int instead of overflowing, which would be undefined for a signed value.
  roundsPlayed = SaturatingAdd(roundsPlayed, 1);
  // The sequence is stopped before the menu is hidden, so it cannot go on showing what
  // HideMainMenu puts away.
  StopSequence("ShowMainMenu");
  HideMainMenu();
  if (showTutorial != 1) {
    if (scoreText) scoreText->gameObject().SetActive(true);
    StartSequence("FadeInScoreText", FadeInScoreText());
    // UI input stays off during an ordinary round and comes back in GameOverCoroutine. A tutorial
    // round skips this and leaves it as it was.
    if (engine::Camera* camera = engine().mainCamera()) camera->uiInputEnabled = false;
  }
  if (auto e = engine().trace().Event("roundStarted")) e.Int("round", roundsPlayed);
}

void GameController::GameOver(bool withFallAnim) {
  lastFallWithAnim_ = withFallAnim;
  timeCounterActive = false;
  engine().SetTimeScale(1);
  PlaySound("failSound");
  Buzz(kFallBuzzMs);
  // Runs while the score still belongs to this round, and clears dailyRound, so the next round
  // counts as ordinary unless the daily button is used again.
  RecordDailyRound();
  if (playerShadow) playerShadow->SetActive(false);
  if (playerBall) {
    Transform& ball = playerBall->transform();
    engine()
        .tweens()
        .MoveLocalY(ball, ball.localPosition().y - kFallDepth, 1.0f)
        .SetEase(withFallAnim ? engine::Ease::InSine : engine::Ease::Linear);
  }
  if (auto e = engine().trace().Event("gameOver")) e.Bool("withFallAnim", withFallAnim);
  StartSequence("GameOverCoroutine", GameOverCoroutine());
}

// Ends play by setting gameOver, which stops the blocks and the taps in Update, then starts the
// score's fade and the camera's tilt. The two waits add up to 0.5, the length of the fade, before
// the score screen starts.
Sequence GameController::GameOverCoroutine() {
  gameOver = true;
  StopSequence("FadeInScoreText");
  if (adController) adController->StartSequence("CheckVideoAds", adController->CheckVideoAds());
  if (scoreText) {
    engine().tweens().Alpha(scoreText->gameObject(), scoreText->color, 0, 0.5f);
  }
  engine::Camera* camera = engine().mainCamera();
  if (camera)
    engine().tweens().Rotate(camera->transform(), CameraFallRotation(), 1.0f).SetEase(CameraEase());
  co_await engine::Wait(0.2f);
  co_await engine::Wait(0.3f);
  StartSequence("ShowScoreScreen", ShowScoreScreen());
  // The camera is looked up again because the one found earlier may be gone after the waits.
  if ((camera = engine().mainCamera())) camera->uiInputEnabled = true;
}

// Goes from the score screen back to the menu with a fresh random round. The camera's return must
// start after SetupPlayer, whose CancelAll would drop it.
void GameController::ResetGame() {
  rotationList.clear();
  if (startGameCollider) startGameCollider->SetActive(true);
  DeleteOldFloors();
  SetupPlayer();
  StartNewGame();
  if (engine::Camera* camera = engine().mainCamera()) {
    engine().tweens().Rotate(camera->transform(), kCameraPlayRotation, 1.0f).SetEase(CameraEase());
  }
  HideScoreScreen();
  StartSequence("ShowMainMenu", ShowMainMenu());
  PlaySound("button");
  if (adController) adController->StopSequence("CheckVideoAds");
  if (auto e = engine().trace().Event("reset")) {
  }
}

void GameController::PrepareRound(uint64_t newTrackSeed, uint64_t newPlaySeed) {
  // The menu's own tweens run on; only what moves the old blocks stops.
  StopSequence("BuildFirstFloors");
  // Cancels by block, not with CancelAll as SetupPlayer does. Blocks are pooled, so a tween left
  // on one, or on its sub-floor, could go on moving it after it is used again. This has to come
  // before DeleteOldFloors, while floorList still holds the old track.
  for (Transform* block : floorList) {
    engine().tweens().Cancel(block->gameObject());
    if (const auto* floor = block->gameObject().GetComponent<Floor>(); floor && floor->subFloor)
      engine().tweens().Cancel(*floor->subFloor);
  }
  rotationList.clear();
  DeleteOldFloors();
  StartNewGame(newTrackSeed, newPlaySeed);
}

void GameController::SetupPlayer() {
  // A tap queued as the last round ended must not become a hop in the next one.
  jumpAgain = false;
  // After the old blocks went back and before the new track is built, so the
  // new blocks' rise and the camera's return run in full.
  engine().tweens().CancelAll();
  MoveGemCountIn();
  // Safe to place only after CancelAll: the fall started by GameOver could otherwise still be
  // pulling the ball down.
  if (playerBall) playerBall->transform().SetLocalPosition(geometry::kBallRestPosition);
  if (rotateS) rotateS->canRotate = false;
  if (playerShadow) playerShadow->SetActive(true);
  canJump = true;
}

}  // namespace game

// GameController: the centre of the game scene. It holds the state of the
// round, the references to the scene's screens and objects, and the counters
// the screens show, and it runs the round: start-up, the per-frame work
// (moving the track, taps, the back key), the start of a round, its end and
// the reset. Its operations are spread over the files of each subsystem
// (play/, track/, screens/, progress/, settings/), all on this one class.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/settings/comfort_options.h"
#include "game/track/turn_queue.h"

namespace game {

class AdScript;
class Player;
class RotateSphere;
class SoundController;
class Tutorial;

using engine::Color;
using engine::ObjectRef;
using engine::Ref;
using engine::Sequence;
using engine::Transform;
using engine::Vector3;

class GameController : public engine::Component {
 public:
  // ---- Round lifecycle ----------------------------------------------------
  bool gameOver = true;
  int scoreCryptor = 0;  // random base of this round's score, 1..99
  // Two random streams, both seeded when a round is prepared: the track's
  // blocks, their kinds and gems draw from one, everything else (the score's
  // base, the themes) from the other, so rounds on one track seed share every
  // block whatever their themes do.
  uint64_t trackSeed = 0;
  uint64_t playSeed = 0;
  engine::Random trackRandom;
  engine::Random playRandom;
  // Rounds prepared since the scene started, so a recorder sees each one.
  uint64_t roundsPrepared = 0;
  int score = 0;  // scoreCryptor + points
  Ref<engine::TextMesh> scoreText;
  Vector3 floorSpeed{0, 0, -1};  // per game second, in each block's own frame
  int roundsPlayed = 0;
  ObjectRef startGameCollider;
  Ref<Player> playerS;
  Ref<SoundController> soundC;
  ObjectRef mainPool;
  Ref<AdScript> adController;
  bool timeCounterActive = false;
  float timeCounter = 0;  // game seconds of the running round
  bool pressedBack = false;
  bool leftApp = false;
  bool paused = false;  // the tutorial holds the round

  // ---- Hop, landing and turn ----------------------------------------------
  ObjectRef playerBall;
  ObjectRef playerShadow;
  Ref<RotateSphere> rotateS;
  bool canJump = true;
  bool jumpAgain = false;
  const engine::Template* landingDust = nullptr;  // the puff of each landing

  // ---- Track ----------------------------------------------------------------
  TurnQueue rotationList;
  float lastFloorRotation = 0;  // degrees about the depth axis, unbounded
  bool canSpawnFloor = true;
  // Blocks in play, in building order. Blocks are pooled for the whole run,
  // so their transforms never dangle.
  std::vector<Transform*> floorList;
  std::array<const engine::Template*, 2> floorArray{};  // 0 small, 1 normal
  const engine::Template* firstFloor = nullptr;
  Transform* firstSpawnPos = nullptr;
  Transform* nextSpawnPos = nullptr;
  int blockCounter = 0;
  int smallBlockPercentage = 5;

  // ---- Gems -----------------------------------------------------------------
  const engine::Template* gemParticles = nullptr;
  const engine::Template* plusOne = nullptr;
  int gemCount = 0;

  // ---- Colour themes ----------------------------------------------------------
  std::vector<Color> floorColors;
  std::vector<Color> floorOutlineColors;
  int activeFloorColor = 0;
  std::shared_ptr<engine::Material> floorMat;
  Color localOutlineColor{1, 1, 1, 1};

  // ---- Main menu --------------------------------------------------------------
  ObjectRef mainMenuScreen;
  std::vector<Ref<engine::SpriteRenderer>> mainMenuSprites;
  // Captions on the menu's buttons; they fade with the sprites.
  std::vector<Ref<engine::TextMesh>> menuCaptions;
  Ref<engine::TextMesh> titleText, tapToPlayText, roundsPlayedText, highscoreMenuText;
  bool loopTapText = false;
  ObjectRef gemCountGO;
  Ref<engine::TextMesh> gemCountText;
  ObjectRef facebookBtn;
  Ref<engine::SpriteRenderer> facebookBtnSprite;

  // ---- Daily track (game/play/daily_round.cpp) -----------------------------------
  std::string dailyFile;    // the day's best; empty: in memory only
  bool dailyRound = false;  // the round prepared is on the day's track
  long long dailyDay = 0;   // its day
  long long dailyBestDay = 0;
  int dailyBestPoints = -1;  // none yet
  ObjectRef dailyButton;     // on the main menu; not while the tutorial is pending
  Ref<engine::TextMesh> dailyIcon, dailyCaption, dailyBestText;
  void DailyTrackBtn();
  void LoadDailyBest();
  void ShowDailyButton();
  void RecordDailyRound();

  // ---- Score screen -------------------------------------------------------------
  ObjectRef mainScoreScreen;
  std::vector<ObjectRef> buttonTransforms;
  std::vector<Ref<engine::SpriteRenderer>> scoreScreenBGs;
  std::vector<Color> buttonColors, textColors;
  Ref<engine::TextMesh> scoreScreenPoints, scoreScreenHighScore, newHighscore;
  std::vector<Ref<engine::TextMesh>> scoreScreenTextMeshes;
  int bestScore = 0;

  // ---- Tutorial -------------------------------------------------------------------
  int showTutorial = 1;
  const engine::Template* tutorialContainer = nullptr;
  Ref<::game::Tutorial> tutorial;
  ObjectRef tutorial2;

  // ---- Fonts ----------------------------------------------------------------------
  const engine::Font* chineseFont = nullptr;

  // ---- Shop -----------------------------------------------------------------------
  std::shared_ptr<engine::Material> ballMat;
  std::vector<Color> ballColors;
  std::vector<const engine::Texture*> ballTextures;
  ObjectRef activeBallTexture;
  std::array<Ref<engine::MeshRenderer>, 2> ballRenderers;
  const engine::Template* shopPrefab = nullptr;
  ObjectRef shopGO;
  int unlockedItems = 0;
  // The shop's screen: it slides in beside the camera and out again, and is
  // destroyed when its closing slide ends (game/shop/).
  void LoadShop();
  void BackFromShop(int unlockedItems);

  // ---- Settings and sound -----------------------------------------------------------
  bool volumeOn = true;
  const engine::Template* settingsPrefab = nullptr;
  ObjectRef settingsGO;
  // The settings screen, opened and closed like the shop (game/settings/).
  void LoadSettings();
  void BackFromSettings();

  // ---- Comfort: buzzes and reduced motion (game/settings/comfort.cpp) ------------------
  std::string comfortFile;  // where they are kept; empty: in memory only
  ComfortOptions comfort;
  void LoadComfort();
  void SaveComfort();
  bool HapticsOffered() const;  // the device can buzz
  bool ReducedMotion() const;   // the player's choice, else the device's wish
  void Buzz(int milliseconds);
  // The camera's moves, softened when motion is reduced: a gentler ease,
  // and a smaller tilt at a fall. Durations and completions stay.
  engine::Ease CameraEase() const;
  Vector3 CameraFallRotation() const;

  // ---- Services ---------------------------------------------------------------------
  ObjectRef videoAdButton;
  // Build settings of the social pages and of this game's store pages,
  // shared by the class.
  static std::string facebookURL, facebookPage, twitterURL, twitterPage;
  static std::string androidStoreURL, iphoneStoreURL;
  // Social pages and the store page (game/services/social_links.cpp).
  void FacebookLike();
  void TwitterFollow();
  void FacebookLikeTesoha();
  void TwitterTesohaFollow();
  void RateBtn();
  // The game services' leaderboard and achievements screens
  // (game/services/game_services.cpp).
  void ShowLeaderboards();
  void ShowAchievements();
  Sequence OpenFacebookPage();
  Sequence OpenTwitterPage();
  // A screenshot with the score and the store page, to the share sheet
  // (game/services/screenshot_share.cpp).
  static std::string androidStoreWebURL;
  void ShareScore();
  Sequence CaptureScreenShot();

  // ---- Engine callbacks ----------------------------------------------------------------
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnScreenResized() override;
  void OnApplicationFocus(bool focused) override;

  // ---- Round lifecycle ----------------------------------------------------------------
  void StartRolling();
  void ResetGame();
  // From the main menu: the old track back to the pool and a new round
  // prepared on the given seeds (the ball is at rest there already).
  void PrepareRound(uint64_t newTrackSeed, uint64_t newPlaySeed);
  void GameOver(bool withFallAnim);
  void StartNewGame();  // draws both seeds from the engine's random source
  void StartNewGame(uint64_t newTrackSeed, uint64_t newPlaySeed);
  void SetupPlayer();
  Sequence BuildAllItemsOnce();
  Sequence PressedBackBtn();
  Sequence GameOverCoroutine();

  // ---- Hop, landing and turn ------------------------------------------------------------
  void MoveBall(bool tutorialJump);
  void BallJump();
  void BallJump2();
  void CanJump();
  void RotateFloor();
  void CanSpawnFloor();
  void IncreaseGameSpeed();
  void PuffLandingDust();

  // ---- Track ------------------------------------------------------------------------------
  void SetupFloors();
  Sequence BuildFirstFloors();
  Sequence BuildNewFloor();
  void RemoveFloor(Transform& floorTransform);
  void DeleteOldFloors();
  void SetNextSpawnPosition(Transform& nextSpawn);

  // ---- Gems and themes ---------------------------------------------------------------------
  void GemCollected(Transform& gem);
  void CheckFloorColorChange();
  void SetupColors();
  void UpdateOutlineColor();
  void Test();

  // ---- Screens -------------------------------------------------------------------------------
  Sequence ShowMainMenu();
  void HideMainMenu();
  void SetMainMenuInactive();
  void FadeTapTextIn();
  void FadeTapTextOut();
  Sequence AnimateShopSprite();
  void MoveGemCountIn();
  void MoveGemCountOut();
  Sequence ShowScoreScreen();
  Sequence FadeInScoreText();
  void HideScoreScreen();
  void SetHighscoreLabelInactive();
  // Points above 100 in under 30 s cannot be a fair round.
  static bool IsImplausibleRound(int points, float seconds);
  void SetupTutorial();
  void Tutorial(bool doPause);
  void EndTutorial();
  Sequence CheckChinese();

  // ---- Rewarded video ---------------------------------------------------------------------------
  void ShowVideoAdButton();
  void HideVideoAdButton();
  void SetVideoAdButtonInactive();
  void AddIncentivizedGems(int newGems);

  // ---- Progress, sound, services ---------------------------------------------------------------
  void SetupVariables();
  void SaveVariables(bool isBestScore, int newScore);
  bool SoundOnOff();
  void InitGameServices();

  // Shown points: the score without its random base.
  int shownPoints() const { return score - scoreCryptor; }
  // For tools that watch the game: whether the score screen is up, and how
  // the last fall was eased (true: the ball rolled off its block).
  bool scoreScreenShown() const { return scoreScreenUp_; }
  bool lastFallWithAnim() const { return lastFallWithAnim_; }
  // Screen fit: the field of view for a screen, keeping the scene's one for
  // screens of aspect 1:2 or wider, and for a degenerate size.
  static float FittedFieldOfView(float sceneFieldOfView, int screenWidth, int screenHeight);

 private:
  engine::ObjectPool& pool() const;
  void ShowScore();
  void FadeSprite(engine::SpriteRenderer& sprite, float alpha, float seconds);
  engine::TweenBuilder FadeText(engine::TextMesh& text, float alpha, float seconds);
  engine::SpriteRenderer* ShopSprite() const;
  void FadeMenuButtons(float alpha);
  void SetButtonsTouchable(bool touchable);
  bool scoreScreenUp_ = false;
  bool lastFallWithAnim_ = false;
  uint64_t roundStartStep_ = 0;  // the engine step whose press started the round
  float sceneFieldOfView_ = 60;  // the camera's before it was fitted to the screen
  void FitView();
  void DestroyShop();
  void DestroySettings();
  // The shop and the settings slide in and out alike (game/screens/side_screens.cpp).
  engine::GameObject* OpenSideScreen(const engine::Template& prefab);
  void CloseSideScreen(engine::GameObject* screen, void (GameController::*destroy)());
  Sequence OpenPage(const std::string& appLink, const std::string& webAddress);
  void RefreshCounterLabels();
  int StoredIndex(const char* key, size_t count) const;
  void PlaySound(const char* name);
  engine::ObjectPool* pool_ = nullptr;
  std::vector<engine::GameObject*> scratch_;  // reused by the tag searches of a reset
};

}  // namespace game

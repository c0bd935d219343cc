// The first-run tutorial: the round stops at each marker on the track until
// the player taps; its button ends it and prepares an ordinary round.
#include "game/screens/tutorial.h"

#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/play/spinners.h"
#include "game/screens/screen_events.h"

namespace game {

namespace {
constexpr Vector3 kFingerRest{0, 0, 30};
constexpr Vector3 kFingerForward{50, 0, 30};
// Forward and back take 1.4 s together, so the one-second glow has faded before the next tap.
constexpr float kFingerSeconds = 0.7f;
constexpr float kShineSeconds = 1.0f;
}  // namespace

// The preference stays 1 until EndTutorial writes 0.
void GameController::SetupTutorial() {
  engine().preferences().SetInt("ShowTutorial", 1);
  showTutorial = 1;
  if (!tutorialContainer) return;
  engine::GameObject& container = engine().scene().Instantiate(*tutorialContainer);
  if (engine::Camera* camera = engine().mainCamera()) {
    container.transform().SetParent(&camera->transform(), false);
  }
  // With the parent set, a zero local position and rotation put the container exactly in the
  // camera's frame.
  container.transform().SetLocalPosition({});
  container.transform().SetLocalEulerAngles({});
  // The full qualification is needed because inside GameController the plain name means the member
  // function.
  tutorial = container.GetComponentInChildren<::game::Tutorial>(true);
  tutorial2 = {};
  for (engine::Transform* child : container.transform().children()) {
    if (child->gameObject().CompareTag(tags::kTutorial2)) tutorial2 = &child->gameObject();
  }
  // Both stay hidden here; the finger's object appears at the first pause.
  if (tutorial) tutorial->gameObject().SetActive(false);
  if (tutorial2) tutorial2->SetActive(false);
}

// True holds the round at a marker, and only while showTutorial is 1; false releases it and
// carries out the player's jump.
void GameController::Tutorial(bool doPause) {
  if (doPause) {
    if (showTutorial != 1) return;
    paused = true;
    if (rotateS) rotateS->canRotate = false;
    if (tutorial) {
      // Activated before EnableTutorial, because RotateForward gives up when the finger is
      // inactive in the hierarchy.
      tutorial->gameObject().SetActive(true);
      tutorial->EnableTutorial();
    }
    TraceScreen(engine(), "Tutorial", true);
    return;
  }
  paused = false;
  if (rotateS) rotateS->canRotate = true;
  if (tutorial && tutorial->gameObject().activeInHierarchy()) {
    tutorial->EndTweens();
    tutorial->gameObject().SetActive(false);
  }
  TraceScreen(engine(), "Tutorial", false);
  // The tap that ends the pause also counts as a jump: made now if the ball can jump, otherwise
  // noted in jumpAgain.
  if (canJump) {
    MoveBall(true);
  } else {
    jumpAgain = true;
  }
}

// Clears the tutorial's objects, its preference and the pause before ResetGame prepares the next
// round. With showTutorial at 0, later pause requests return early.
void GameController::EndTutorial() {
  engine().SetTimeScale(1);
  gameOver = true;
  if (engine::GameObject* container = engine().scene().FindWithTag(tags::kTutorialContainer)) {
    engine().scene().Destroy(*container);
  }
  engine().preferences().SetInt("ShowTutorial", 0);
  showTutorial = 0;
  paused = false;
  canSpawnFloor = true;
  if (auto e = engine().trace().Event("tutorialEnded")) {
  }
  ResetGame();
}

void Tutorial::Awake() {
  if (auto* o = engine().scene().FindWithTag(tags::kGameController)) {
    gameC = o->GetComponent<GameController>();
  }
  if (button) {
    button->downName = "EndTutorial";
    button->onTouchDown = [this] { EndTutorial(); };
  }
}

void Tutorial::Start() {
  // The first pause may already have started the finger.
  if (!finger || !engine().tweens().IsTweening(*finger)) EnableTutorial();
}

void Tutorial::EnableTutorial() {
  if (!finger) return;
  finger->SetActive(true);
  finger->transform().SetLocalEulerAngles(kFingerRest);
  if (fingerShine) fingerShine->color.a = 0;
  RotateForward();
}

// Alternates with RotateBack through the completion callbacks; the loop ends when either finds the
// finger inactive.
void Tutorial::RotateForward() {
  if (!finger || !finger->activeInHierarchy()) return;
  engine()
      .tweens()
      .RotateLocal(finger->transform(), kFingerForward, kFingerSeconds)
      .OnComplete([this] { RotateBack(); });
}

void Tutorial::RotateBack() {
  if (!finger || !finger->activeInHierarchy()) return;
  engine()
      .tweens()
      .RotateLocal(finger->transform(), kFingerRest, kFingerSeconds)
      .OnComplete([this] { RotateForward(); });
  // The forward tilt has just ended, so the glow flashes as the fingertip touches down.
  FingerShine();
}

void Tutorial::FingerShine() {
  if (!fingerShine) return;
  fingerShine->gameObject().SetActive(true);
  // An earlier fade still running would go on lowering the alpha that is set to 1 next.
  engine().tweens().Cancel(fingerShine->gameObject());
  fingerShine->color.a = 1;
  engine().tweens().Alpha(fingerShine->gameObject(), fingerShine->color, 0, kShineSeconds);
}

// Leaves the finger at whatever angle it had reached; EnableTutorial puts it back to rest before
// the next showing.
void Tutorial::EndTweens() {
  if (finger) engine().tweens().Cancel(*finger);
  if (fingerShine) {
    engine().tweens().Cancel(fingerShine->gameObject());
    fingerShine->gameObject().SetActive(false);
  }
}

// Runs from the button's touch; the controller does the work and destroys the tagged container.
void Tutorial::EndTutorial() {
  if (gameC) gameC->EndTutorial();
}

}  // namespace game

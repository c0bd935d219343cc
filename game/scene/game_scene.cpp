#include "game/scene/game_scene.h"

#include "engine/audio/synth.h"
#include "engine/render/particles.h"
#include "game/common/scene_contract.h"
#include "game/play/ball_rim.h"
#include "game/play/game_controller.h"
#include "game/play/player.h"
#include "game/play/spinners.h"
#include "game/scene/build_settings.h"
#include "game/scene/catalogue.h"
#include "game/scene/screens_scene.h"
#include "game/scene/settings_scene.h"
#include "game/scene/track_geometry.h"
#include "game/scene/watch_scene.h"
#include "game/services/ad_script.h"
#include "game/settings/sound_controller.h"
#include "game/track/floor.h"
#include "game/track/pickup_effects.h"

namespace game {

namespace g = geometry;
using engine::GameObject;
using engine::LayerBit;
using engine::Scene;

namespace {

std::shared_ptr<engine::Material> MakeMaterial(const char* name, Color color) {
  auto m = std::make_shared<engine::Material>();
  m->name = name;
  m->color = color;
  return m;
}

GameObject& Child(Scene& scene, GameObject& parent, const char* name, Vector3 localPosition = {}) {
  GameObject& o = scene.CreateObject(name, &parent.transform());
  o.transform().SetLocalPosition(localPosition);
  return o;
}

// A block: root on the depth axis at the block's start, the floor part
// (subFloor, carrying the floor collider) at the top surface's centre, the
// visual slab below the surface, and the end marker one gap after the floor.
GameObject& BuildBlock(Scene& scene, SceneAssets& assets, const char* name, float floorBegin,
                       float floorEnd, float markerDepth, bool isStart) {
  GameObject& root = scene.CreateObject(name);
  root.SetTag(tags::kFloor);
  const float length = floorEnd - floorBegin;

  GameObject& sub =
      Child(scene, root, "FloorChild", {0, -g::kApothem, (floorBegin + floorEnd) / 2});
  sub.SetTag(tags::kFloorChild);
  sub.SetLayer(layers::kFloor);
  auto& collider = sub.AddComponent<engine::BoxCollider>(
      Vector3{0, g::kFloorColliderHeight / 2, 0},
      Vector3{g::kFloorColliderWidth, g::kFloorColliderHeight, length});
  collider.mask = LayerBit(layers::kBall) | LayerBit(layers::kTrackZone);

  GameObject& slab = Child(scene, sub, "FloorVisual", {0, -g::kFloorThickness / 2, 0});
  slab.transform().SetLocalScale({g::kBlockWidth, g::kFloorThickness, length});
  slab.AddComponent<engine::MeshRenderer>(engine::MeshKind::Box, assets.floorMaterial);

  GameObject& marker = Child(scene, root, "NextSpawnPos", {0, 0, markerDepth});
  AddTutorialMarkerTo(root, markerDepth + g::kBlockGap / 2);

  auto& floor = root.AddComponent<Floor>();
  floor.startFloor = isStart;
  floor.subFloor = &sub;
  floor.nextSpawnPos = &marker.transform();
  floor.gem = &assets.gem;
  return root;
}

GameObject& BuildGem(Scene& scene, SceneAssets& assets) {
  GameObject& gem = scene.CreateObject("Gem");
  gem.SetTag(tags::kGem);
  gem.SetLayer(layers::kPickup);
  // Sized for the scale the block gives it: about one unit each way.
  auto& collider = gem.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{1.5f, 0.8f, 4});
  collider.mask = LayerBit(layers::kBall);
  // Undo the block-given scale so the jewel stays a cube.
  GameObject& unscale = Child(scene, gem, "GemUnscale");
  unscale.transform().SetLocalScale({1.5f, 0.5f, 4});
  GameObject& jewel = Child(scene, unscale, "GemJewel");
  jewel.transform().SetLocalScale({0.38f, 0.38f, 0.38f});
  jewel.transform().SetLocalEulerAngles({45, 0, 45});
  jewel.AddComponent<engine::MeshRenderer>(engine::MeshKind::Box, assets.gemMaterial);
  jewel.AddComponent<Rotate>().rotation = {0, 120, 0};
  return gem;
}

GameObject& BuildGemParticles(Scene& scene) {
  GameObject& burst = scene.CreateObject("GemParticles");
  burst.AddComponent<DestroyParticle>().waitTime = 0.8f;
  auto& sparks = burst.AddComponent<engine::ParticleBurst>();
  sparks.count = 14;
  sparks.lifetime = 0.6f;
  sparks.color = {1, 0.45f, 0.75f, 1};
  return burst;
}

// A low, quick puff: soft blobs thrown up and out that fall back onto the
// floor; tinted from the floor's colour when it is spawned.
GameObject& BuildLandingDust(Scene& scene) {
  GameObject& puff = scene.CreateObject("LandingDust");
  puff.AddComponent<DestroyParticle>().waitTime = 0.4f;
  auto& dust = puff.AddComponent<engine::ParticleBurst>();
  dust.count = 12;
  dust.lifetime = 0.35f;
  dust.speed = 2.4f;
  dust.gravity = 11;
  dust.size = 0.24f;
  return puff;
}

GameObject& BuildPlusOne(Scene& scene) {
  GameObject& plus = scene.CreateObject("PlusOne");
  plus.transform().SetLocalScale({0.45f, 0.45f, 0.45f});
  auto& sprite = plus.AddComponent<engine::SpriteRenderer>("plus_one");
  sprite.color = {1, 1, 1, 1};
  sprite.size = {2, 1, 0};
  sprite.faceCamera = true;
  plus.AddComponent<PlusOne>().sprite = &sprite;
  return plus;
}

void DefineTemplates(SceneAssets& a) {
  const float startMarker = g::kStartFloorEnd + g::kBlockGap / 2;
  a.startBlock = {"StartBlock", [&a, startMarker](Scene& s) -> GameObject& {
                    return BuildBlock(s, a, "StartBlock", g::kStartFloorBegin, g::kStartFloorEnd,
                                      startMarker, true);
                  }};
  auto block = [&a](const char* name, float length) {
    return engine::Template{name, [&a, name, length](Scene& s) -> GameObject& {
                              return BuildBlock(s, a, name, g::kBlockGap / 2,
                                                g::kBlockGap / 2 + length, length + g::kBlockGap,
                                                false);
                            }};
  };
  a.smallBlock = block("SmallBlock", g::kSmallBlockLength);
  a.normalBlock = block("NormalBlock", g::kNormalBlockLength);
  a.gem = {"Gem", [&a](Scene& s) -> GameObject& { return BuildGem(s, a); }};
  a.gemParticles = {"GemParticles", [](Scene& s) -> GameObject& { return BuildGemParticles(s); }};
  a.plusOne = {"PlusOne", [](Scene& s) -> GameObject& { return BuildPlusOne(s); }};
  a.landingDust = {"LandingDust", [](Scene& s) -> GameObject& { return BuildLandingDust(s); }};
  DefineTutorialTemplate(a);
}

GameObject& BuildTrackZone(Scene& scene, const char* name, float depth, float thickness) {
  GameObject& zone = scene.CreateObject(name);
  zone.SetLayer(layers::kTrackZone);
  auto& collider =
      zone.AddComponent<engine::BoxCollider>(Vector3{0, 0, depth}, Vector3{10, 10, thickness});
  collider.mask = LayerBit(layers::kFloor);
  return zone;
}

}  // namespace

GameController& BuildGameScene(engine::Engine& engine, SceneAssets& assets) {
  Scene& scene = engine.scene();
  assets.floorMaterial = MakeMaterial("Floor", {0.32f, 0.78f, 0.86f, 1});
  assets.floorMaterial->SetColor("_OutlineColor", {1, 1, 1, 1});
  assets.floorMaterial->SetFloat("_Outline", 0.04f);
  assets.ballMaterial = MakeMaterial("Ball", {1, 0.42f, 0.35f, 1});
  assets.shadowMaterial = MakeMaterial("Shadow", {0.02f, 0.02f, 0.08f, 0.32f});
  static const engine::Texture kSoftShadow{"soft_circle"};  // a round, soft-edged shadow
  assets.shadowMaterial->mainTexture = &kSoftShadow;
  assets.gemMaterial = MakeMaterial("Gem", {1, 0.25f, 0.6f, 1});
  DefineTemplates(assets);

  // Camera.
  GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.transform().SetPosition(g::kCameraPosition);
  cameraObject.transform().SetEulerAngles(g::kCameraRotation);
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = g::kCameraFieldOfView;
  camera.background = {0.09f, 0.10f, 0.19f, 1};  // deep night blue, under every theme
  engine.SetMainCamera(&camera);

  // The pool.
  GameObject& poolRoot = scene.CreateObject(kMainPoolName);
  poolRoot.SetTag(tags::kMainPool);
  engine::ObjectPool& pool = engine.CreatePool(poolRoot, kMainPoolName);

  // Sounds.
  GameObject& sounds = scene.CreateObject("SoundController");
  sounds.SetTag(tags::kSoundController);
  auto& soundC = sounds.AddComponent<SoundController>();
  // The clips are made in code, in the order of the members below.
  const auto clips = engine::synth::MakeAll();
  size_t clipIndex = 0;
  for (auto member :
       {&SoundController::moveSound, &SoundController::gemSound, &SoundController::failSound,
        &SoundController::changeColorSound, &SoundController::startGameSound,
        &SoundController::buttonSound, &SoundController::purchaseSound,
        &SoundController::errorSound, &SoundController::equipSound}) {
    auto& source = sounds.AddComponent<engine::AudioSource>();
    source.clip = clips[clipIndex++];
    soundC.*member = &source;
  }

  // The ball: an unscaled container at the origin keeps the ball's local and
  // world heights equal, which the hop relies on.
  GameObject& container = scene.CreateObject("BallContainer");
  GameObject& ball = Child(scene, container, "Ball", g::kBallRestPosition);
  ball.SetTag(tags::kPlayer);
  ball.SetLayer(layers::kBall);
  auto& trigger = ball.AddComponent<engine::SphereCollider>(Vector3{}, g::kBallTriggerRadius);
  trigger.mask = LayerBit(layers::kFloor) | LayerBit(layers::kPickup);
  ball.AddComponent<Player>();
  auto& spin = ball.AddComponent<RotateSphere>();
  spin.rotationV = {420, 0, 0};
  GameObject& ballLook = Child(scene, ball, "BallLook");
  // The rim is part of the ball's size: its outer edge rests just above the
  // floor instead of sinking into it.
  constexpr float kRimClearance = 0.012f;
  const float diameter = 2 * (g::kBallRadius - BallRim::kWidth - kRimClearance);
  ballLook.transform().SetLocalScale({diameter, diameter, diameter});
  auto& ballRenderer =
      ballLook.AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, assets.ballMaterial);
  GameObject& texturedBall = Child(scene, ball, "TexturedBall");
  texturedBall.transform().SetLocalScale({diameter, diameter, diameter});
  auto texturedLook = MakeMaterial("TexturedBall", {1, 1, 1, 1});
  texturedBall.AddComponent<engine::MeshRenderer>(engine::MeshKind::Sphere, texturedLook);
  texturedBall.SetActive(false);
  auto& rim = ball.AddComponent<BallRim>();
  rim.floorMat = assets.floorMaterial;
  rim.shadowMat = assets.shadowMaterial;
  rim.ballLooks = {assets.ballMaterial, texturedLook};
  GameObject& shadow =
      Child(scene, container, "BallShadow",
            {0, g::kBallRestPosition.y - g::kBallRadius + 0.01f, g::kBallRestPosition.z});
  shadow.transform().SetLocalEulerAngles({90, 0, 0});
  shadow.transform().SetLocalScale({0.8f, 0.8f, 1});
  shadow.AddComponent<engine::MeshRenderer>(engine::MeshKind::Quad, assets.shadowMaterial);

  // Track volumes.
  BuildTrackZone(scene, "FloorBuilder", g::kBuilderDepth, g::kBuilderThickness)
      .AddComponent<FloorBuilder>();
  BuildTrackZone(scene, "FloorRemover", g::kRemoverDepth, g::kRemoverThickness)
      .AddComponent<FloorRemover>();

  // The score shown during a round, hidden until a round rolls.
  GameObject& scoreObject = Child(scene, cameraObject, "ScoreText", {0, 1.2f, 3});
  scoreObject.SetTag(tags::kTextLabel);
  auto& scoreText = scoreObject.AddComponent<engine::TextMesh>();
  scoreText.text.assign(1, '0');  // not = "0": GCC 12 warns falsely of overlap there
  scoreText.characterSize = 0.32f;
  scoreText.color.a = 0;  // it comes in by its fade, in the first round too
  scoreObject.SetActive(false);

  // The start area of the main menu: the whole screen.
  GameObject& startArea = Child(scene, cameraObject, "StartGameCollider", {0, 0, 5});
  startArea.SetLayer(layers::kUi);
  startArea.AddComponent<engine::BoxCollider>(Vector3{}, Vector3{8, 12, 0.1f});
  // On release, so the press that starts a round is not also its first hop.
  auto& startControl = startArea.AddComponent<engine::TouchControl>();
  startControl.pressName = "StartRolling";

  // The controller.
  GameObject& controllerObject = scene.CreateObject("GameController");
  controllerObject.SetTag(tags::kGameController);
  auto& gc = controllerObject.AddComponent<GameController>();
  controllerObject.AddComponent<AdScript>();
  gc.floorSpeed = g::kFloorSpeed;
  gc.scoreText = &scoreText;
  gc.startGameCollider = &startArea;
  gc.playerBall = &ball;
  gc.playerShadow = &shadow;
  gc.rotateS = &spin;
  gc.floorArray = {&assets.smallBlock, &assets.normalBlock};
  gc.firstFloor = &assets.startBlock;
  gc.gemParticles = &assets.gemParticles;
  gc.plusOne = &assets.plusOne;
  gc.landingDust = &assets.landingDust;
  gc.floorMat = assets.floorMaterial;
  FillCatalogues(gc, assets);
  gc.ballMat = assets.ballMaterial;
  gc.activeBallTexture = &texturedBall;
  gc.ballRenderers = {&ballRenderer, &ballRenderer};

  startControl.onPress = [&gc] {
    if (gc.gameOver) gc.StartRolling();
  };
  BuildScreens(engine, assets, gc, cameraObject);
  BuildWatchButtons(engine, gc);
  DefineSettingsTemplate(assets, gc);

  const BuildSettings& settings = BuiltInSettings();
  GameController::facebookURL = settings.facebookURL;
  GameController::facebookPage = settings.facebookPage;
  GameController::twitterURL = settings.twitterURL;
  GameController::twitterPage = settings.twitterPage;
  GameController::androidStoreURL = settings.androidStoreURL;
  GameController::iphoneStoreURL = settings.iphoneStoreURL;
  GameController::androidStoreWebURL = settings.androidStoreWebURL;

  engine.FinishLoading();

  // Enough of everything for a round at top speed, made before play starts:
  // at most about 21 blocks are in play at once, all of one kind at worst.
  pool.Preload(assets.startBlock, 1);
  pool.Preload(assets.smallBlock, 24);
  pool.Preload(assets.normalBlock, 24);
  pool.Preload(assets.gem, 16);
  pool.Preload(assets.gemParticles, 3);
  pool.Preload(assets.plusOne, 3);
  // A puff lives 0.4 s and landings come at most every 0.25 s.
  pool.Preload(assets.landingDust, 4);
  return gc;
}

}  // namespace game

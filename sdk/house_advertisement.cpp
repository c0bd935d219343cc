#include "sdk/house_advertisement.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace sdk {

namespace {

using engine::Color;
using engine::Vector3;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == y;
         });
}

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// 0 → 1 over [start, start + length] with an easing.
float Phase(float t, float start, float length, engine::Ease ease = engine::Ease::OutQuad) {
  return engine::Evaluate(ease, Clamp01((t - start) / length));
}

constexpr Color kBackdrop{0.03f, 0.03f, 0.07f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSkyBlue{0.35f, 0.70f, 1.00f, 1};
constexpr Color kSun{1.00f, 0.80f, 0.30f, 1};
constexpr Color kTileGreen{0.30f, 0.90f, 0.55f, 1};
constexpr Color kTilePink{1.00f, 0.40f, 0.65f, 1};
constexpr Color kButton{0.20f, 0.22f, 0.32f, 1};

constexpr float kHalfSwitch = HouseAdvertisement::kVideoSeconds / 2;  // second game from here
constexpr float kSlide = 0.5f;                                        // seconds to slide a card
constexpr int kTiles = 3;

}  // namespace

std::optional<AdsSettings> ParseAdsSetting(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<AdsSettings> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const std::string_view t = Trim(text);
  if (t.empty()) return fail("ads setting is empty: expected always, never or a number of seconds");
  if (EqualsIgnoringCase(t, "always")) return AdsSettings{AdsSettings::Mode::Always, 0};
  if (EqualsIgnoringCase(t, "never")) return AdsSettings{AdsSettings::Mode::Never, 0};
  float seconds = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), seconds);
  const std::string quoted = "ads setting \"" + std::string(t) + "\"";
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(seconds)) {
    return fail(quoted + " is not always, never or a number of seconds");
  }
  if (seconds < 0) return fail(quoted + ": the delay cannot be negative");
  return AdsSettings{AdsSettings::Mode::Delay, seconds};
}

// Animates the overlay on real time and ends it. It lives on an object of
// its own beside the camera, so that it still reports when someone else
// destroys the overlay (with its camera, say).
class HouseAdvertisement::Player final : public engine::Component {
 public:
  explicit Player(HouseAdvertisement& owner) : owner_(&owner) {}
  ~Player() override {
    if (owner_) owner_->player_ = nullptr;
  }

  void Detach() { owner_ = nullptr; }
  void RequestClose() { closeRequested_ = true; }

  engine::Ref<engine::TextMesh> countdown;
  engine::ObjectRef skyhopCard, tileDashCard, ball, tiles[kTiles];
  engine::Ref<engine::SpriteRenderer> progress;
  float aspect = 1;

  void Update() override {
    if (!owner_) return;
    owner_->uiInput_.Hold(engine());
    if (closeRequested_ || !owner_->root_) {
      owner_->Finish(false);
      return;
    }
    elapsed_ += engine().time().unscaledDeltaTime;
    if (elapsed_ >= kVideoSeconds) {
      owner_->Finish(true);
      return;
    }
    Animate(elapsed_);
  }

  void Animate(float t) {
    const float off = aspect + 1.2f;  // a card's centre beyond the view's edge
    // The first card slides in from the left and out to the left; the
    // second comes in from the right as the first leaves.
    if (skyhopCard) {
      const float x = -off * (1 - Phase(t, 0, kSlide)) -
                      off * Phase(t, kHalfSwitch - kSlide / 2, kSlide, engine::Ease::InQuad);
      skyhopCard->transform().SetLocalPosition({x, 0.15f, -0.01f});
    }
    if (ball) {
      const float hop = std::fabs(std::sin(t * engine::kPi * 1.6f));
      ball->transform().SetLocalPosition({0.0f, -0.25f + 0.45f * hop, -0.01f});
    }
    if (tileDashCard) {
      const float x = off * (1 - Phase(t, kHalfSwitch - kSlide / 2, kSlide));
      tileDashCard->transform().SetLocalPosition({x, 0.15f, -0.01f});
    }
    for (int i = 0; i < kTiles; ++i) {
      if (!tiles[i]) continue;
      // Tiles stream right to left, each wrapping around a 1.5-wide lane.
      const float lane = 1.5f;
      const float x = lane / 2 - std::fmod(t * 0.9f + static_cast<float>(i) * lane / kTiles, lane);
      tiles[i]->transform().SetLocalPosition({x, -0.3f, -0.01f});
    }
    if (countdown) {
      const float remaining = kVideoSeconds - t;
      const int shown = std::clamp(static_cast<int>(std::ceil(remaining)), 1, kCountdownFrom);
      const char digit = static_cast<char>('0' + shown);
      std::string& text = countdown->text;
      if (text.size() != 1 || text[0] != digit) text.assign(1, digit);
    }
    if (progress) {
      const float full = 2 * aspect * 0.8f;
      const float width = full * Clamp01(t / kVideoSeconds);
      progress->size.x = width;
      progress->transform().SetLocalPosition({-full / 2 + width / 2, -0.92f, -0.01f});
    }
  }

 private:
  HouseAdvertisement* owner_;
  float elapsed_ = 0;
  bool closeRequested_ = false;
};

HouseAdvertisement::HouseAdvertisement(engine::Engine& engine, AdsSettings settings)
    : engine_(engine),
      settings_(settings),
      nextAvailableAt_(engine.time().realTime + settings.delaySeconds) {
  // Opportunities are noted while the score screen runs: keep that off the heap.
  lastOpportunity_.reserve(64);
}

HouseAdvertisement::~HouseAdvertisement() {
  // The caller's callback may point into a game that is going away too: it
  // is dropped, not called.
  if (player_) player_->Detach();
  DestroyObjects();
  if (playing_) uiInput_.Release(engine_);
}

void HouseAdvertisement::DestroyObjects() {
  for (engine::ObjectRef* ref : {&root_, &clock_}) {
    if (engine::GameObject* o = ref->get()) engine_.scene().Destroy(*o);
    *ref = {};
  }
}

bool HouseAdvertisement::IsRewardedVideoAvailable() {
  RecoverLostVideo();
  switch (settings_.mode) {
    case AdsSettings::Mode::Always:
      return true;
    case AdsSettings::Mode::Never:
      return false;
    case AdsSettings::Mode::Delay:
      return !playing_ && engine_.time().realTime >= nextAvailableAt_;
  }
  return false;
}

void HouseAdvertisement::NotifyRewardedOpportunity(std::string_view placementName) {
  lastOpportunity_ = placementName;
  ++opportunityCount_;
  if (auto e = engine_.trace().Event("ad")) {
    e.Str("call", "NotifyRewardedOpportunity").Str("placement", placementName);
  }
}

void HouseAdvertisement::ShowRewardedVideo(std::string_view placementName,
                                           std::function<void(bool)> done) {
  if (auto e = engine_.trace().Event("ad")) {
    e.Str("call", "ShowRewardedVideo").Str("placement", placementName);
  }
  RecoverLostVideo();
  if (playing_) return Refuse(placementName, "busy", std::move(done));
  if (!IsRewardedVideoAvailable()) return Refuse(placementName, "unavailable", std::move(done));
  const overlay::Root root = overlay::MakeRoot(engine_, "HouseVideo");
  if (!root.object) return Refuse(placementName, "noCamera", std::move(done));

  playing_ = true;
  placement_ = placementName;
  done_ = std::move(done);
  root_ = root.object;
  ++videosShown_;
  if (settings_.mode == AdsSettings::Mode::Delay) {
    nextAvailableAt_ = std::numeric_limits<double>::infinity();  // re-armed when it ends
  }

  engine::GameObject& r = *root.object;
  const float a = root.aspect;
  engine::GameObject& clock = engine_.scene().CreateObject("HouseVideoClock");
  clock_ = &clock;
  auto& player = clock.AddComponent<Player>(*this);
  player_ = &player;
  player.aspect = a;

  // The backdrop doubles as the blocker that keeps presses off the game.
  auto& backdrop =
      overlay::Sprite(r, "VideoBackdrop", {0, 0, 0}, {2 * a * 1.1f, 2.2f, 0}, kBackdrop, 100);
  overlay::Button(backdrop.gameObject(), backdrop.size, "VideoBackdrop", nullptr);

  overlay::Text(r, "VideoHeader", {0, 0.78f, -0.01f}, 0.09f, "MORE GAMES FOR YOU", kWhite);

  engine::GameObject& sky = overlay::Node(r, "VideoSkyhop", {-a - 1.2f, 0.15f, -0.01f});
  overlay::Sprite(sky, "VideoSkyhopPanel", {0, 0, 0}, {1.3f, 1.0f, 0}, kSkyBlue, 101);
  overlay::Text(sky, "VideoSkyhopTitle", {0, 0.32f, -0.01f}, 0.16f, "SKYHOP", kWhite);
  overlay::Sprite(sky, "VideoSkyhopCloud", {-0.35f, -0.38f, -0.01f}, {0.5f, 0.08f, 0}, kWhite, 102);
  player.ball = &overlay::Node(sky, "VideoSkyhopBall", {0, -0.25f, -0.01f});
  auto& ballSprite = player.ball->AddComponent<engine::SpriteRenderer>("soft_circle");
  ballSprite.size = {0.16f, 0.16f, 0};
  ballSprite.color = kSun;
  ballSprite.sortingOrder = 103;
  player.skyhopCard = &sky;

  engine::GameObject& dash = overlay::Node(r, "VideoTileDash", {a + 1.2f, 0.15f, -0.01f});
  overlay::Sprite(dash, "VideoTileDashPanel", {0, 0, 0}, {1.3f, 1.0f, 0}, kTileGreen, 101);
  overlay::Text(dash, "VideoTileDashTitle", {0, 0.32f, -0.01f}, 0.16f, "TILE DASH", kWhite);
  for (int i = 0; i < kTiles; ++i) {
    auto& tile = overlay::Sprite(dash, "VideoTileDashTile" + std::to_string(i + 1),
                                 {0, -0.3f, -0.01f}, {0.22f, 0.22f, 0}, kTilePink, 102);
    player.tiles[i] = &tile.gameObject();
  }
  player.tileDashCard = &dash;

  player.countdown = &overlay::Text(r, "VideoCountdown", {a - 0.2f, -0.8f, -0.02f}, 0.12f,
                                    std::to_string(kCountdownFrom), kWhite);
  player.progress = &overlay::Sprite(r, "VideoProgress", {-a * 0.8f, -0.92f, -0.01f},
                                     {0, 0.025f, 0}, kWhite, 104);

  // Nearer than the backdrop, so the ray from the camera meets it first.
  auto& close = overlay::Sprite(r, "VideoCloseButton", {a - 0.18f, 0.88f, -0.05f},
                                {0.18f, 0.18f, 0}, kButton, 105);
  overlay::Text(close.gameObject(), "VideoCloseLabel", {0, 0, -0.01f}, 0.11f, "X", kWhite);
  engine::Ref<Player> self(&player);
  overlay::Button(close.gameObject(), close.size, "CloseVideo", [self] {
    if (self) self->RequestClose();
  });

  player.Animate(0);
  uiInput_.Hold(engine_);
  if (auto e = engine_.trace().Event("screen")) e.Str("name", "Video").Bool("shown", true);
}

void HouseAdvertisement::Finish(bool rewarded) {
  if (!playing_) return;
  playing_ = false;
  if (player_) player_->Detach();
  player_ = nullptr;
  DestroyObjects();
  uiInput_.Release(engine_);
  if (settings_.mode == AdsSettings::Mode::Delay) {
    nextAvailableAt_ = engine_.time().realTime + settings_.delaySeconds;
  }
  if (auto e = engine_.trace().Event("screen")) e.Str("name", "Video").Bool("shown", false);
  if (auto e = engine_.trace().Event("ad")) {
    e.Str("call", "RewardedVideoFinished").Str("placement", placement_).Bool("rewarded", rewarded);
  }
  // State is settled first: the callback may ask for the next video.
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) done(rewarded);
}

void HouseAdvertisement::Refuse(std::string_view placement, std::string_view reason,
                                std::function<void(bool)> done) {
  if (auto e = engine_.trace().Event("ad")) {
    e.Str("call", "RewardedVideoFinished")
        .Str("placement", placement)
        .Bool("rewarded", false)
        .Str("reason", reason);
  }
  if (done) overlay::Defer(engine_, [done = std::move(done)] { done(false); });
}

void HouseAdvertisement::RecoverLostVideo() {
  // Someone destroyed the clock itself: end the video as closed, reporting
  // from the frame loop.
  if (!playing_ || player_) return;
  playing_ = false;
  DestroyObjects();
  uiInput_.Release(engine_);
  if (settings_.mode == AdsSettings::Mode::Delay) {
    nextAvailableAt_ = engine_.time().realTime + settings_.delaySeconds;
  }
  if (auto e = engine_.trace().Event("screen")) e.Str("name", "Video").Bool("shown", false);
  auto done = std::move(done_);
  done_ = nullptr;
  if (done) overlay::Defer(engine_, [done = std::move(done)] { done(false); });
}

}  // namespace sdk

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

constexpr float kHalfSwitch = HouseAdvertisement::kVideoSeconds / 2;  // second game from here
constexpr float kSlide = 0.5f;                                        // seconds to slide a card
constexpr float kPop = 0.25f;  // seconds a new countdown digit takes to settle
constexpr int kClouds = 3;     // Hoplin's platforms
constexpr int kFarClouds = 2;  // drifting slowly in its sky
constexpr int kLanes = 4;      // Strabon's rows of stripes
constexpr int kStripesPerLane = 2;

// Places a pill of `width` × `height` centred at x in a lane [-lane/2,
// lane/2], keeping only the part inside the lane (nothing clips for us); a
// sliver thinner than the pill is tall shrinks to a dot rather than a bar.
void ClipToLane(engine::SpriteRenderer& pill, float x, float width, float height, float lane,
                float y, float z) {
  const float left = std::max(x - width / 2, -lane / 2);
  const float right = std::min(x + width / 2, lane / 2);
  const float shown = std::max(right - left, 0.0f);
  pill.size.x = shown;
  pill.size.y = std::min(height, shown);
  pill.cornerRadius = pill.size.y / 2;
  pill.transform().SetLocalPosition({(left + right) / 2, y, z});
}

// Wraps x into [0, period).
float Wrap(float x, float period) {
  const float w = std::fmod(x, period);
  return w < 0 ? w + period : w;
}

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

  // What moves, all made when the video opens: a frame only moves,
  // scales and recolours them.
  struct Hoplin {
    engine::ObjectRef card, ball;
    engine::Ref<engine::SpriteRenderer> clouds[kClouds], farClouds[kFarClouds];
    float lane = 1, ballX = 0, surfaceY = 0, hopHeight = 1, ballSize = 0, cloudWidth = 0,
          cloudHeight = 0;
  } hoplin;
  struct Strabon {
    engine::ObjectRef card, runner;
    engine::Ref<engine::SpriteRenderer> stripes[kLanes][kStripesPerLane];
    float lane = 1, stripeWidth = 0, stripeHeight = 0, laneY[kLanes] = {};
  } strabon;
  engine::ObjectRef badges[2];
  engine::Ref<engine::TextMesh> countdown;
  engine::Ref<engine::SpriteRenderer> progress, dots[2];
  engine::Color dotOn{}, dotOff{};
  float cardOffset = 2, cardY = 0, progressWidth = 1, progressY = 0;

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

  // Everything is a function of the video's own clock, so it plays the same
  // at any frame rate and time scale.
  void Animate(float t) {
    // Hoplin slides in from the left and out to the left; Strabon comes in
    // from the right as it leaves.
    const float leave = kHalfSwitch - kSlide / 2;
    if (hoplin.card) {
      const float x = -cardOffset * (1 - Phase(t, 0, kSlide)) -
                      cardOffset * Phase(t, leave, kSlide, engine::Ease::InQuad);
      hoplin.card->transform().SetLocalPosition({x, cardY, -0.01f});
    }
    if (strabon.card) {
      const float x = cardOffset * (1 - Phase(t, leave, kSlide, engine::Ease::OutQuad));
      strabon.card->transform().SetLocalPosition({x, cardY, -0.01f});
    }
    AnimateHoplin(t);
    AnimateStrabon(t);
    // The call to play pulses.
    const float pulse = 1 + 0.05f * std::sin(t * engine::kPi * 2.5f);
    for (const engine::ObjectRef& badge : badges) {
      if (badge) badge->transform().SetLocalScale({pulse, pulse, 1});
    }
    const bool second = t >= kHalfSwitch;
    for (int i = 0; i < 2; ++i) {
      if (dots[i]) dots[i]->color = (i == 1) == second ? dotOn : dotOff;
    }
    if (countdown) {
      const float remaining = kVideoSeconds - t;
      const int shown = std::clamp(static_cast<int>(std::ceil(remaining)), 1, kCountdownFrom);
      const char digit = static_cast<char>('0' + shown);
      std::string& text = countdown->text;
      if (text.size() != 1 || text[0] != digit) text.assign(1, digit);
      // Each new digit pops in and settles.
      const float since = std::ceil(remaining) - remaining;
      const float pop = shown < kCountdownFrom ? 1 + 0.35f * (1 - Phase(since, 0, kPop)) : 1;
      countdown->transform().SetLocalScale({pop, pop, 1});
    }
    if (progress) {
      const float width = progressWidth * Clamp01(t / kVideoSeconds);
      progress->size.x = width;
      progress->cornerRadius = std::min(width, progress->size.y) / 2;
      progress->transform().SetLocalPosition({-progressWidth / 2 + width / 2, progressY, -0.03f});
    }
  }

  // A ball hops from cloud to cloud while the clouds drift past.
  void AnimateHoplin(float t) {
    Hoplin& h = hoplin;
    const float spacing = (h.lane + h.cloudWidth) / kClouds;
    constexpr float kHop = 0.62f;  // seconds per hop
    const float drift = spacing * t / kHop;
    for (int i = 0; i < kClouds; ++i) {
      engine::SpriteRenderer* cloud = h.clouds[i].get();
      if (!cloud) continue;
      // Laid out so that one cloud is under the ball at every landing; a
      // cloud that crosses the lane's end is cut there.
      const float loop = h.lane + h.cloudWidth;
      const float x =
          -loop / 2 + Wrap(h.ballX + loop / 2 + static_cast<float>(i) * spacing - drift, loop);
      ClipToLane(*cloud, x, h.cloudWidth, h.cloudHeight, h.lane,
                 cloud->transform().localPosition().y, -0.01f);
    }
    // The sky behind moves at a third of the pace.
    for (int i = 0; i < kFarClouds; ++i) {
      engine::SpriteRenderer* cloud = h.farClouds[i].get();
      if (!cloud) continue;
      const float loop = h.lane + h.cloudWidth;
      const float x =
          -loop / 2 + Wrap(static_cast<float>(i) * loop / kFarClouds + loop / 4 - drift / 3, loop);
      ClipToLane(*cloud, x, h.cloudWidth, h.cloudHeight, h.lane,
                 cloud->transform().localPosition().y, -0.005f);
    }
    const float p = Wrap(t, kHop) / kHop;  // 0 and 1: landed
    const float height = 4 * p * (1 - p);
    if (h.ball) {
      // Squashed at the landing, stretched in the air.
      const float landing = Clamp01(1 - std::min(p, 1 - p) / 0.12f);
      const float sx = 1 + 0.28f * landing - 0.08f * height;
      const float sy = 1 - 0.24f * landing + 0.10f * height;
      h.ball->transform().SetLocalPosition(
          {h.ballX, h.surfaceY + h.ballSize * sy / 2 + h.hopHeight * height, -0.03f});
      h.ball->transform().SetLocalScale({sx, sy, 1});
    }
  }

  // Rows of stripes slide past each other, and a runner darts between them.
  void AnimateStrabon(float t) {
    Strabon& s = strabon;
    const float period = (s.lane + s.stripeWidth) / kStripesPerLane;
    for (int lane = 0; lane < kLanes; ++lane) {
      const float speed = (lane % 2 ? -1.0f : 1.0f) * s.lane * (0.35f + 0.12f * lane);
      for (int i = 0; i < kStripesPerLane; ++i) {
        engine::SpriteRenderer* stripe = s.stripes[lane][i].get();
        if (!stripe) continue;
        // The stripe's centre runs around a loop a stripe longer than the
        // lane; what sticks out of the lane is cut off.
        const float loop = s.lane + s.stripeWidth;
        const float centre = -loop / 2 + Wrap(i * period + lane * 0.37f * period + speed * t, loop);
        ClipToLane(*stripe, centre, s.stripeWidth, s.stripeHeight, s.lane, s.laneY[lane], -0.02f);
      }
    }
    if (s.runner) {
      // Hops to the next row every 0.5 s, easing into place.
      constexpr float kStep = 0.5f;
      const float local = std::max(t - kHalfSwitch + kSlide / 2, 0.0f);
      const int step = static_cast<int>(local / kStep);
      constexpr int kPath[] = {0, 1, 2, 3, 2, 1};
      const int from = kPath[step % 6], to = kPath[(step + 1) % 6];
      const float k = Phase(local - static_cast<float>(step) * kStep, kStep * 0.5f, kStep * 0.5f,
                            engine::Ease::OutQuint);
      const float y = s.laneY[from] + (s.laneY[to] - s.laneY[from]) * k;
      s.runner->transform().SetLocalPosition({0, y, -0.04f});
      const float spin = 90.0f * (static_cast<float>(step) + k);
      s.runner->transform().SetLocalEulerAngles({0, 0, spin});
    }
  }

 private:
  HouseAdvertisement* owner_;
  float elapsed_ = 0;
  bool closeRequested_ = false;
};

HouseAdvertisement::HouseAdvertisement(engine::Engine& engine, AdsSettings settings,
                                       const engine::ui::Style& style)
    : engine_(engine),
      settings_(settings),
      look_(style),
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

  const engine::ui::Style& style = look_.style();
  const engine::Localization& words = engine_.localization();
  const float m = look_.margin();
  const float gap = m / 2;
  const float button = look_.buttonHeight();

  // A video covers the game whole: an opaque backdrop, which doubles as the
  // blocker that keeps presses off the game.
  overlay::Blocker(r, a, "VideoBackdrop", style.panel, 100);

  // The top bar: close at the left, clear of the gem counter's corner, and
  // the countdown at the right. Nearer than the backdrop, so the ray from
  // the camera meets the close button first.
  const float barY = 1 - m - button / 2;
  engine::Ref<Player> self(&player);
  overlay::IconButton(r, "VideoCloseButton", "CloseVideo", {-a + m + button / 2, barY, -0.05f},
                      engine::ui::Icon::Close, look_, 110, [self] {
                        if (self) self->RequestClose();
                      });
  auto& countdownDisc = overlay::Disc(r, "VideoCountdownDisc", {a - m - button / 2, barY, -0.03f},
                                      button, style.accent, 110);
  player.countdown = &overlay::Text(countdownDisc.gameObject(), "VideoCountdown", {0, 0, -0.01f},
                                    look_.heading(), std::to_string(kCountdownFrom),
                                    style.textOnAccent, look_, look_.displayFont(), button);

  const float headerY = barY - button / 2 - gap - look_.heading() / 2;
  overlay::Text(r, "VideoHeader", {0, headerY, -0.02f}, look_.heading(), words.Get("VIDEO HEADER"),
                style.text, look_, look_.displayFont(), 2 * a - 2 * m);

  // The foot: which of the two games plays, and how far the video is.
  const float barHeight = look_.radius();
  player.progressY = -1 + m + barHeight / 2;
  player.progressWidth = std::min(2 * a - 2 * m, 10 * button);
  overlay::Panel(r, "VideoProgressTrack", {0, player.progressY, -0.02f},
                 {player.progressWidth, barHeight, 0}, style.panelRaised, 101, barHeight / 2);
  player.progress = &overlay::Panel(r, "VideoProgress", {0, player.progressY, -0.03f},
                                    {0, barHeight, 0}, style.accent, 102);
  const float dotY = player.progressY + barHeight / 2 + gap + barHeight / 2;
  player.dotOn = style.accent;
  player.dotOff = style.panelRaised;
  for (int i = 0; i < 2; ++i) {
    player.dots[i] = &overlay::Disc(r, i == 0 ? "VideoDotHoplin" : "VideoDotStrabon",
                                    {(i == 0 ? -1.0f : 1.0f) * barHeight, dotY, -0.02f}, barHeight,
                                    style.panelRaised, 101);
  }

  // The cards fill what is left between the header and the foot.
  const float cardTop = headerY - look_.heading() / 2 - m;
  const float cardBottom = dotY + barHeight / 2 + m;
  const float cardWidth = std::min(2 * a - 2 * m, 10 * button);
  player.cardY = (cardTop + cardBottom) / 2;
  player.cardOffset = a + cardWidth / 2 + m;  // just beyond the view's edge
  BuildHoplin(r, cardWidth, cardTop - cardBottom, player);
  BuildStrabon(r, cardWidth, cardTop - cardBottom, player);

  player.Animate(0);
  uiInput_.Hold(engine_);
  if (auto e = engine_.trace().Event("screen")) e.Str("name", "Video").Bool("shown", true);
}

HouseAdvertisement::CardArea HouseAdvertisement::BuildCard(engine::GameObject& root,
                                                           const std::string& name,
                                                           const char* tagline, float width,
                                                           float height, Player& player,
                                                           int index) {
  const engine::ui::Style& style = look_.style();
  const float m = look_.margin();
  const float gap = m / 2;
  const float inner = width - 2 * m;
  engine::GameObject& card = overlay::Node(root, "Video" + name, {0, player.cardY, -0.01f});
  overlay::Panel(card, "Video" + name + "Panel", {0, 0, 0}, {width, height, 0}, style.panelRaised,
                 101, look_.radius());
  float y = height / 2 - m - look_.display() / 2;
  overlay::Text(card, "Video" + name + "Title", {0, y, -0.02f}, look_.display(), name, style.text,
                look_, look_.displayFont(), inner);
  const float taglineBox = 2 * look_.body();
  y -= look_.display() / 2 + gap + taglineBox / 2;
  auto& line = overlay::Text(card, "Video" + name + "Tagline", {0, y, -0.02f}, look_.body(),
                             engine_.localization().Get(tagline), style.textDim, look_,
                             look_.uiFont(), inner, true);
  line.maxHeight = taglineBox;
  const float areaTop = y - taglineBox / 2 - gap;

  // The call to play, at the card's foot.
  const float badgeH = look_.buttonHeight() * 0.8f;
  const float badgeY = -height / 2 + m + badgeH / 2;
  engine::GameObject& badge = overlay::Node(card, "Video" + name + "Badge", {0, badgeY, -0.02f});
  const float badgeW = inner * 0.8f;
  overlay::Panel(badge, "Video" + name + "BadgePanel", {0, 0, 0}, {badgeW, badgeH, 0}, style.accent,
                 105, badgeH / 2);
  overlay::IconGlyph(badge, "Video" + name + "BadgeIcon", {-badgeW / 2 + badgeH / 2, 0, -0.01f},
                     badgeH * 0.6f, engine::ui::Icon::Play, style.textOnAccent, look_);
  overlay::Text(badge, "Video" + name + "BadgeLabel", {badgeH / 4, 0, -0.01f}, look_.body(),
                engine_.localization().Get("PLAY FOR FREE"), style.textOnAccent, look_,
                look_.uiFont(), badgeW - 1.5f * badgeH);
  player.badges[index] = &badge;
  return {&card, inner, areaTop, badgeY + badgeH / 2 + gap};
}

void HouseAdvertisement::BuildHoplin(engine::GameObject& root, float width, float height,
                                     Player& player) {
  const engine::ui::Style& style = look_.style();
  const CardArea area = BuildCard(root, "Hoplin", "HOPLIN TAGLINE", width, height, player, 0);
  Player::Hoplin& h = player.hoplin;
  h.card = area.card;
  h.lane = area.width;
  const float tall = area.top - area.bottom;
  const float spacing = h.lane / kClouds;
  const float ball = std::min(tall * 0.26f, spacing * 0.6f);
  h.cloudWidth = spacing * 0.8f;
  const float cloudH = ball * 0.5f;
  h.cloudHeight = cloudH;
  const float floorY = area.bottom + tall * 0.15f;
  h.surfaceY = floorY + cloudH / 2;
  h.hopHeight = tall * 0.4f;
  h.ballX = -spacing / 2;
  // The sun, high behind the hops.
  overlay::Disc(*area.card, "VideoHoplinSun", {h.lane / 2 - ball, area.top - ball, -0.01f},
                ball * 1.1f, style.accent, 102);
  // Far clouds: the near ones' colour, faint with distance.
  const engine::Color haze{style.textDim.r, style.textDim.g, style.textDim.b,
                           style.textDim.a * 0.25f};
  for (int i = 0; i < kFarClouds; ++i) {
    const float y = area.top - tall * (0.3f + 0.22f * static_cast<float>(i));
    h.farClouds[i] =
        &overlay::Panel(*area.card, "VideoHoplinFarCloud" + std::to_string(i + 1), {0, y, -0.005f},
                        {h.cloudWidth, cloudH, 0}, haze, 102, cloudH / 2);
  }
  for (int i = 0; i < kClouds; ++i) {
    h.clouds[i] =
        &overlay::Panel(*area.card, "VideoHoplinCloud" + std::to_string(i + 1), {0, floorY, -0.01f},
                        {h.cloudWidth, cloudH, 0}, style.textDim, 103, cloudH / 2);
  }
  h.ball = &overlay::Disc(*area.card, "VideoHoplinBall", {h.ballX, h.surfaceY, -0.03f}, ball,
                          style.primary, 104)
                .gameObject();
  h.ballSize = ball;
}

void HouseAdvertisement::BuildStrabon(engine::GameObject& root, float width, float height,
                                      Player& player) {
  const engine::ui::Style& style = look_.style();
  const CardArea area = BuildCard(root, "Strabon", "STRABON TAGLINE", width, height, player, 1);
  Player::Strabon& s = player.strabon;
  s.card = area.card;
  s.lane = area.width;
  s.stripeWidth = s.lane * 0.4f;
  const float row = (area.top - area.bottom) / kLanes;
  s.stripeHeight = row * 0.5f;
  const engine::Color colours[] = {style.primary, style.accent, style.textDim, style.primary};
  for (int lane = 0; lane < kLanes; ++lane) {
    s.laneY[lane] = area.top - row * (static_cast<float>(lane) + 0.5f);
    for (int i = 0; i < kStripesPerLane; ++i) {
      s.stripes[lane][i] = &overlay::Panel(
          *area.card, "VideoStrabonStripe" + std::to_string(lane + 1) + std::to_string(i + 1),
          {0, s.laneY[lane], -0.02f}, {s.stripeWidth, row * 0.5f, 0}, colours[lane], 102);
    }
  }
  const float runner = row * 0.7f;
  s.runner = &overlay::Panel(*area.card, "VideoStrabonRunner", {0, s.laneY[0], -0.04f},
                             {runner, runner, 0}, style.text, 104, look_.radius())
                  .gameObject();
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

// The house ads: rewarded "videos" that promote our other games, played in
// the game's own scene so they run on every platform without a network.
//
// A video is a full-screen overlay under the main camera, animated on real
// time in a component's Update, so a time scale of 0 (paused game) or above
// 1 (sped-up round) leaves its length alone. Its result reaches the caller
// from the frame loop, never from inside ShowRewardedVideo, exactly once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "sdk/overlay.h"
#include "sdk/publisher_sdk.h"

namespace sdk {

struct AdsSettings {
  // Always: a video is always on offer; Never: none is; Delay: one becomes
  // available delaySeconds of real time after launch and after each video.
  enum class Mode { Always, Never, Delay } mode = Mode::Delay;
  float delaySeconds = 8;
};

// "always", "never" (any case) or a number of seconds >= 0. On failure the
// reason goes to `error`.
std::optional<AdsSettings> ParseAdsSetting(std::string_view text, std::string* error = nullptr);

class HouseAdvertisement final : public Advertisement {
 public:
  static constexpr float kVideoSeconds = 6;  // real seconds
  static constexpr int kCountdownFrom = 5;

  // The engine must outlive this object; the video takes its look from
  // `style`.
  HouseAdvertisement(engine::Engine& engine, AdsSettings settings = {},
                     const engine::ui::Style& style = {});
  ~HouseAdvertisement() override;
  HouseAdvertisement(const HouseAdvertisement&) = delete;
  HouseAdvertisement& operator=(const HouseAdvertisement&) = delete;

  bool IsRewardedVideoAvailable() override;
  void NotifyRewardedOpportunity(std::string_view placementName) override;
  // Plays a video when one is available; otherwise (or while one plays, or
  // without a main camera) reports false on the next step.
  void ShowRewardedVideo(std::string_view placementName,
                         std::function<void(bool)> rewardedFinished) override;

  const AdsSettings& settings() const { return settings_; }
  bool playing() const { return playing_; }
  const std::string& lastOpportunity() const { return lastOpportunity_; }
  int opportunityCount() const { return opportunityCount_; }
  int videosShown() const { return videosShown_; }

 private:
  class Player;
  friend class Player;

  // A game's card: its panel, name, tagline and call to play; the area
  // left for its moving picture, in the card's own units.
  struct CardArea {
    engine::GameObject* card;
    float width, top, bottom;
  };
  CardArea BuildCard(engine::GameObject& root, const std::string& name, const char* tagline,
                     float width, float height, Player& player, int index);
  void BuildHoplin(engine::GameObject& root, float width, float height, Player& player);
  void BuildStrabon(engine::GameObject& root, float width, float height, Player& player);
  void Finish(bool rewarded);
  void Refuse(std::string_view placement, std::string_view reason, std::function<void(bool)> done);
  void RecoverLostVideo();
  void DestroyObjects();

  engine::Engine& engine_;
  AdsSettings settings_;
  overlay::Look look_;
  double nextAvailableAt_;  // real seconds since launch (Delay mode)
  bool playing_ = false;
  Player* player_ = nullptr;  // cleared by the player when its object goes
  engine::ObjectRef root_;    // the overlay under the camera
  engine::ObjectRef clock_;   // the Player's own object
  std::string placement_;
  std::function<void(bool)> done_;
  overlay::UiInputHold uiInput_;
  std::string lastOpportunity_;
  int opportunityCount_ = 0;
  int videosShown_ = 0;
};

}  // namespace sdk

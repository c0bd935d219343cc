// The publisher's SDK as the game sees it: one class-wide facade with the
// rewarded videos (Advertisement) and the privacy form (Privacy). An app
// installs an implementation; until then the SDK offers no video and the
// form does nothing.
#pragma once

#include <functional>
#include <string_view>

namespace sdk {

class Advertisement {
 public:
  virtual ~Advertisement() = default;
  virtual bool IsRewardedVideoAvailable() = 0;
  // The player has just been offered a rewarded video.
  virtual void NotifyRewardedOpportunity(std::string_view placementName) = 0;
  // Plays a video, then calls `rewardedFinished` once on the frame loop:
  // true when the reward is earned.
  virtual void ShowRewardedVideo(std::string_view placementName,
                                 std::function<void(bool)> rewardedFinished) = 0;
};

class Privacy {
 public:
  virtual ~Privacy() = default;
  // Shows the form over the game; `onDismissed` (may be empty) when closed.
  virtual void ShowPrivacyForm(std::function<void()> onDismissed = {}) = 0;
};

class PublisherSdk {
 public:
  static Advertisement& advertisement();
  static Privacy& privacy();
  // Null restores the do-nothing members. The caller keeps ownership.
  static void Install(Advertisement* advertisement, Privacy* privacy);
};

}  // namespace sdk

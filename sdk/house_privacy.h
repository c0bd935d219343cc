// The house privacy form: a modal panel in the game's scene where the player
// accepts or declines the use of their data. The choice belongs to the SDK,
// not to the game's progress, so it lives in a small file of its own: one
// word, "accept" or "decline". A file that is missing, unreadable or holds
// anything else means no choice yet.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "sdk/overlay.h"
#include "sdk/publisher_sdk.h"

namespace sdk {

enum class PrivacyChoice { Accept, Decline };

class HousePrivacy final : public Privacy {
 public:
  // An empty path keeps the choice in memory only. The engine must outlive
  // this object; the form takes its look from `style`.
  HousePrivacy(engine::Engine& engine, std::filesystem::path choiceFile = {},
               const engine::ui::Style& style = {});
  ~HousePrivacy() override;
  HousePrivacy(const HousePrivacy&) = delete;
  HousePrivacy& operator=(const HousePrivacy&) = delete;

  // Shows the form; a call while it is up keeps the one form and calls
  // every waiting `onDismissed` when it closes.
  void ShowPrivacyForm(std::function<void()> onDismissed = {}) override;

  std::optional<PrivacyChoice> choice() const { return choice_; }
  bool formShown() const { return form_ != nullptr; }

 private:
  class Form;
  friend class Form;
  enum class Outcome { None, Accept, Decline, Close };

  void Dismiss(Outcome outcome);
  void DestroyObjects();
  void Load();
  void Save() const;

  engine::Engine& engine_;
  std::filesystem::path file_;
  overlay::Look look_;
  std::optional<PrivacyChoice> choice_;
  engine::ObjectRef root_;   // the form under the camera
  engine::ObjectRef clock_;  // the Form's own object
  Form* form_ = nullptr;     // cleared by the form when its object goes
  std::vector<std::function<void()>> waiting_;
  overlay::UiInputHold uiInput_;
};

}  // namespace sdk

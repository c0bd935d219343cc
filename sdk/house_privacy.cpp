#include "sdk/house_privacy.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/storage/durable_file.h"

namespace sdk {

namespace {

using engine::Color;

constexpr Color kShade{0, 0, 0, 0.7f};
constexpr Color kPanel{0.10f, 0.12f, 0.22f, 1};
constexpr Color kAccent{1.00f, 0.42f, 0.35f, 1};
constexpr Color kQuiet{0.22f, 0.25f, 0.38f, 1};
constexpr Color kWhite{1, 1, 1, 1};

constexpr const char* kAcceptWord = "accept";
constexpr const char* kDeclineWord = "decline";
constexpr size_t kLineChars = 26;  // of the explanation, per line

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

// Turns presses into an outcome that the next Update hands over, so that
// onDismissed always runs from the frame loop. It lives on an object of its
// own, so a form destroyed by someone else still counts as closed.
class HousePrivacy::Form final : public engine::Component {
 public:
  explicit Form(HousePrivacy& owner) : owner_(&owner) {}
  ~Form() override {
    if (owner_) owner_->form_ = nullptr;
  }
  void Detach() { owner_ = nullptr; }
  void Choose(Outcome outcome) {
    if (outcome_ == Outcome::None) outcome_ = outcome;
  }

  void Update() override {
    if (!owner_) return;
    owner_->uiInput_.Hold(engine());
    if (outcome_ != Outcome::None) {
      owner_->Dismiss(outcome_);
    } else if (!owner_->root_) {
      owner_->Dismiss(Outcome::Close);
    }
  }

 private:
  HousePrivacy* owner_;
  Outcome outcome_ = Outcome::None;
};

HousePrivacy::HousePrivacy(engine::Engine& engine, std::filesystem::path choiceFile)
    : engine_(engine), file_(std::move(choiceFile)) {
  Load();
}

HousePrivacy::~HousePrivacy() {
  // Waiting callbacks may point into a game that is going away: dropped.
  if (form_) {
    form_->Detach();
    uiInput_.Release(engine_);
  }
  DestroyObjects();
}

void HousePrivacy::DestroyObjects() {
  for (engine::ObjectRef* ref : {&root_, &clock_}) {
    if (engine::GameObject* o = ref->get()) engine_.scene().Destroy(*o);
    *ref = {};
  }
}

void HousePrivacy::ShowPrivacyForm(std::function<void()> onDismissed) {
  if (onDismissed) waiting_.push_back(std::move(onDismissed));
  if (form_) return;  // already up
  const overlay::Root root = overlay::MakeRoot(engine_, "PrivacyForm");
  if (!root.object) {
    // Nothing to show it on: it counts as closed at once.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    overlay::Defer(engine_, [waiting = std::move(waiting)] {
      for (const auto& fn : waiting) fn();
    });
    return;
  }
  root_ = root.object;
  engine::GameObject& r = *root.object;
  const float a = root.aspect;
  engine::GameObject& clock = engine_.scene().CreateObject("PrivacyFormClock");
  clock_ = &clock;
  auto& form = clock.AddComponent<Form>(*this);
  form_ = &form;
  engine::Ref<Form> self(&form);
  auto choose = [self](Outcome outcome) {
    return [self, outcome] {
      if (self) self->Choose(outcome);
    };
  };
  const engine::Localization& words = engine_.localization();

  // The shade covers the whole view and swallows presses meant for the game.
  auto& shade = overlay::Sprite(r, "PrivacyShade", {0, 0, 0}, {2 * a * 1.1f, 2.2f, 0}, kShade, 110);
  overlay::Button(shade.gameObject(), shade.size, "PrivacyShade", nullptr);

  const float panelWidth = std::min(1.7f, 2 * a * 0.92f);
  const float half = panelWidth / 2;
  overlay::Sprite(r, "PrivacyPanel", {0, 0, -0.01f}, {panelWidth, 1.2f, 0}, kPanel, 111);
  overlay::Text(r, "PrivacyTitle", {0, 0.44f, -0.02f}, 0.13f, words.Get("PRIVACY"), kWhite);
  overlay::Text(r, "PrivacyText", {0, 0.12f, -0.02f}, 0.065f,
                overlay::Wrap(words.Get("PRIVACY TEXT"), kLineChars), kWhite);

  struct ButtonSpec {
    const char* name;
    const char* operation;
    const char* term;
    float x, y, width;
    Color color;
    Outcome outcome;
  };
  const float buttonWidth = half * 0.8f;
  const ButtonSpec buttons[] = {
      {"PrivacyAcceptButton", "PrivacyAccept", "ACCEPT", half * 0.45f, -0.38f, buttonWidth, kAccent,
       Outcome::Accept},
      {"PrivacyDeclineButton", "PrivacyDecline", "DECLINE", -half * 0.45f, -0.38f, buttonWidth,
       kQuiet, Outcome::Decline},
  };
  for (const ButtonSpec& b : buttons) {
    auto& sprite =
        overlay::Sprite(r, b.name, {b.x, b.y, -0.05f}, {b.width, 0.16f, 0}, b.color, 112);
    overlay::Text(sprite.gameObject(), std::string(b.name) + "Label", {0, 0, -0.01f}, 0.07f,
                  words.Get(b.term), kWhite);
    overlay::Button(sprite.gameObject(), sprite.size, b.operation, choose(b.outcome));
  }
  // Closing leaves the earlier choice, if any, as it was.
  auto& close =
      overlay::Sprite(r, "PrivacyCloseButton", {0, -0.72f, -0.05f}, {0.5f, 0.12f, 0}, kQuiet, 112);
  overlay::Text(close.gameObject(), "PrivacyCloseButtonLabel", {0, 0, -0.01f}, 0.06f,
                words.Get("CLOSE"), kWhite);
  overlay::Button(close.gameObject(), close.size, "PrivacyClose", choose(Outcome::Close));

  uiInput_.Hold(engine_);
  if (auto e = engine_.trace().Event("screen")) e.Str("name", "PrivacyForm").Bool("shown", true);
}

void HousePrivacy::Dismiss(Outcome outcome) {
  if (outcome == Outcome::Accept || outcome == Outcome::Decline) {
    choice_ = outcome == Outcome::Accept ? PrivacyChoice::Accept : PrivacyChoice::Decline;
    Save();
    if (auto e = engine_.trace().Event("privacy")) {
      e.Str("choice", outcome == Outcome::Accept ? kAcceptWord : kDeclineWord);
    }
  }
  if (form_) form_->Detach();
  form_ = nullptr;
  DestroyObjects();
  uiInput_.Release(engine_);
  if (auto e = engine_.trace().Event("screen")) e.Str("name", "PrivacyForm").Bool("shown", false);
  // Settled first: a callback may show the form again.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& fn : waiting) fn();
}

void HousePrivacy::Load() {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  char buffer[32] = {};
  in.read(buffer, sizeof buffer);
  const std::string_view word = Trim({buffer, static_cast<size_t>(in.gcount())});
  if (word == kAcceptWord) choice_ = PrivacyChoice::Accept;
  if (word == kDeclineWord) choice_ = PrivacyChoice::Decline;
}

void HousePrivacy::Save() const {
  if (file_.empty() || !choice_) return;
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  const std::string word =
      std::string(*choice_ == PrivacyChoice::Accept ? kAcceptWord : kDeclineWord) + '\n';
  std::string error;
  if (!engine::durable::ReplaceFile(file_, word, error)) {
    engine_.Log("privacy: cannot save " + file_.string() + " (" + error +
                "); the choice is kept for this run");
  }
}

}  // namespace sdk

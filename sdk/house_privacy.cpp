/*
 * Shows a modal privacy form, turns a press into a stored choice and tells the waiting callers
 * once the form has closed. The constructor loads any earlier choice, and ShowPrivacyForm queues
 * the callback and builds the overlay plus a separate clock object carrying a Form. A button only
 * records an outcome in that Form; its next Update passes it to Dismiss, which saves an accept or
 * decline, tears the form down and then runs the callbacks. form_ marks the form as up, so it has
 * to be cleared whenever the Form goes.
 */
#include "sdk/house_privacy.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "engine/storage/durable_file.h"

namespace sdk {

namespace {

using engine::Color;

constexpr const char* kAcceptWord = "accept";
constexpr const char* kDeclineWord = "decline";
constexpr int kBodyLines = 4;  // the explanation shrinks to fit this many

// Narrows the view from both ends without copying, so the result lives only as long as the
// caller's text. "accept\n" becomes "accept", and text of blanks alone becomes empty.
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
  // Called before the clock object is destroyed, so that a late Update or the destructor can't
  // reach the owner or clear the form_ of a newer form.
  void Detach() { owner_ = nullptr; }
  void Choose(Outcome outcome) {
    // The first press wins: Accept followed by Close before the next Update stays Accept.
    if (outcome_ == Outcome::None) outcome_ = outcome;
  }

  void Update() override {
    if (!owner_) return;
    owner_->uiInput_.Hold(engine());
    // A recorded press is looked at before the missing root, so a choice still counts if the
    // overlay vanished in the same frame. Dismiss detaches this Form, so owner_ is null afterwards
    // and must not be used here.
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

HousePrivacy::HousePrivacy(engine::Engine& engine, std::filesystem::path choiceFile,
                           const engine::ui::Style& style)
    : engine_(engine), file_(std::move(choiceFile)), look_(style) {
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
  // Both references are reset even when their object is already gone, which makes a repeated call
  // harmless.
  for (engine::ObjectRef* ref : {&root_, &clock_}) {
    if (engine::GameObject* o = ref->get()) engine_.scene().Destroy(*o);
    *ref = {};
  }
}

void HousePrivacy::ShowPrivacyForm(std::function<void()> onDismissed) {
  // Queued before the check for an open form, so a second caller is told too. Empty functions are
  // left out because calling one would throw.
  if (onDismissed) waiting_.push_back(std::move(onDismissed));
  if (form_) return;  // already up
  const overlay::Root root = overlay::MakeRoot(engine_, "PrivacyForm");
  if (!root.object) {
    // Nothing to show it on: it counts as closed at once.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    // The closure owns the list and holds no pointer to this object, so it doesn't depend on this
    // object's lifetime.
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
  // Builds a press handler for one outcome. It holds a Ref and tests it, so a press arriving after
  // the Form is gone does nothing.
  auto choose = [self](Outcome outcome) {
    return [self, outcome] {
      if (self) self->Choose(outcome);
    };
  };
  const engine::Localization& words = engine_.localization();
  const engine::ui::Style& style = look_.style();

  // The scrim dims the whole view, the HUD included, and swallows presses
  // meant for the game.
  overlay::Blocker(r, a, "PrivacyShade", style.scrim, 110);

  // One column down a rounded panel: icon, title, explanation, the two
  // choices; the close button sits in the panel's corner.
  const float m = look_.margin();
  const float gap = m / 2;
  const float buttonH = look_.buttonHeight();
  // The narrower limit wins. With a margin of 0.1 and buttons 0.2 high, an aspect of 1.6 gives
  // min(3.0, 2.0) = 2.0, while 0.5 gives min(0.8, 2.0) = 0.8.
  const float panelWidth = std::min(2 * a - 2 * m, 10 * buttonH);
  const float inner = panelWidth - 2 * m;
  const float iconH = look_.heading() * 1.6f;
  const float bodyH = kBodyLines * look_.body();
  // The terms follow the column from top to bottom and must match the steps of y below; a new row
  // needs a change in both.
  const float panelHeight =
      m + iconH + gap + look_.heading() + gap + bodyH + m + buttonH + gap + buttonH + m;
  const float top = panelHeight / 2;
  overlay::Panel(r, "PrivacyPanel", {0, 0, -0.01f}, {panelWidth, panelHeight, 0}, style.panel, 111,
                 look_.radius());

  // y is the centre of the current row. Each step takes off half of the row just placed, the space
  // between, and half of the next row.
  float y = top - m - iconH / 2;
  overlay::IconGlyph(r, "PrivacyIcon", {0, y, -0.02f}, iconH, engine::ui::Icon::Privacy,
                     style.accent, look_);
  y -= iconH / 2 + gap + look_.heading() / 2;
  overlay::Text(r, "PrivacyTitle", {0, y, -0.02f}, look_.heading(), words.Get("PRIVACY"),
                style.text, look_, look_.displayFont(), inner);
  y -= look_.heading() / 2 + gap + bodyH / 2;
  auto& body =
      overlay::Text(r, "PrivacyText", {0, y, -0.02f}, look_.body(), words.Get("PRIVACY TEXT"),
                    style.textDim, look_, look_.uiFont(), inner, true);
  body.maxHeight = bodyH;
  y -= bodyH / 2 + m + buttonH / 2;

  struct Choice {
    const char* name;
    const char* operation;
    const char* term;
    std::optional<engine::ui::Icon> icon;
    Outcome outcome;
  };
  const Choice buttons[] = {
      {"PrivacyAcceptButton", "PrivacyAccept", "ACCEPT", engine::ui::Icon::Check, Outcome::Accept},
      {"PrivacyDeclineButton", "PrivacyDecline", "DECLINE", engine::ui::Icon::Close,
       Outcome::Decline},
  };
  // With buttonH 0.2 and gap 0.05, a first button at y = -0.2 puts the second at -0.45, leaving
  // 0.05 between their edges.
  for (const Choice& b : buttons) {
    engine::ui::ButtonSpec spec;
    spec.name = b.name;
    spec.at = {0, y, -0.05f};
    spec.size = {inner, buttonH, 0};
    spec.radius = look_.radius();
    spec.look = look_.kit().Secondary();
    spec.hasIcon = b.icon.has_value();
    if (b.icon) spec.icon = *b.icon;
    spec.iconSize = buttonH * 0.5f;
    spec.caption = words.Get(b.term);
    spec.captionSize = look_.body();
    spec.captionLines = 1;
    overlay::StyledButton(r, std::move(spec), b.operation, look_, 112, choose(b.outcome));
    y -= buttonH + gap;
  }
  // Closing leaves the earlier choice, if any, as it was.
  const float inset = gap + buttonH / 2;
  overlay::IconButton(r, "PrivacyCloseButton", "PrivacyClose",
                      {panelWidth / 2 - inset, top - inset, -0.05f}, engine::ui::Icon::Close, look_,
                      112, choose(Outcome::Close));

  // Held here as well as in Form::Update, so the hold doesn't wait for the first Update.
  uiInput_.Hold(engine_);
  if (auto e = engine_.trace().Event("screen")) e.Str("name", "PrivacyForm").Bool("shown", true);
}

// Close skips the saving and leaves choice_ alone. The callbacks come last, when choice() is
// already up to date and formShown() is false.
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
  std::vector<std::uint8_t> bytes;
  std::string error;
  // Anything longer than a word is no choice.
  const auto read = engine::durable::ReadFile(file_, 32, bytes, error);
  if (read == engine::durable::ReadStatus::kUnreadable)
    engine_.Log("privacy: cannot read " + file_.string() + " (" + error + ")");
  // A failed read leaves choice_ empty, and only the unreadable case is logged.
  if (read != engine::durable::ReadStatus::kRead) return;
  const std::string_view word = Trim({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  // The match is exact and case-sensitive: "Accept" or "accept now" leaves no choice.
  if (word == kAcceptWord) choice_ = PrivacyChoice::Accept;
  if (word == kDeclineWord) choice_ = PrivacyChoice::Decline;
}

void HousePrivacy::Save() const {
  if (file_.empty() || !choice_) return;
  std::error_code ec;
  // The error code keeps this call from throwing on a file system error; the outcome that gets
  // reported is that of ReplaceFile below.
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

#include "engine/platform/services_screens.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/engine.h"
#include "engine/input/scroll_area.h"

namespace engine {

namespace {

// The layer of the game's touch controls, and sorting orders above the
// game's screens and HUD: sprites 130 to 139, texts and icons 150.
constexpr uint32_t kUiLayer = 5;
constexpr int kShadeOrder = 130, kPanelOrder = 131, kRowOrder = 132, kChipOrder = 133,
              kButtonOrder = 134, kTextOrder = 150;

using ui::Icon;

}  // namespace

// Lives on the root: rebuilds the screen for a new screen size, and notices
// when someone else destroyed it.
class ServicesScreens::Holder final : public Component {
 public:
  explicit Holder(ServicesScreens& owner) : owner_(&owner) {}
  ~Holder() override {
    if (owner_) owner_->Closed();
  }
  void OnScreenResized() override { rebuild_ = true; }
  void Update() override {
    if (!rebuild_ || !owner_) return;
    ServicesScreens* owner = owner_;
    owner->DestroyRoot();  // detaches this holder
    owner->Build();
    if (!owner->root_) owner->Closed();  // the camera has gone
  }
  void Detach() { owner_ = nullptr; }

 private:
  ServicesScreens* owner_;
  bool rebuild_ = false;
};

ServicesScreens::ServicesScreens(Engine& engine) : engine_(engine), kit_(style_, 2) {}

// The engine goes first, and its scene with the screen's objects.
ServicesScreens::~ServicesScreens() {
  if (GameObject* root = root_.get()) {
    if (auto* holder = root->GetComponent<Holder>()) holder->Detach();
  }
}

void ServicesScreens::SetLook(const ui::Style& style, ServicesTexts texts) {
  style_ = style;
  kit_ = ui::Kit(style_, 2);
  texts_ = std::move(texts);
}

const char* ServicesScreens::shownName() const {
  if (!up_) return "";
  return screen_ == GameServices::Screen::Leaderboard ? "leaderboard" : "achievements";
}

void ServicesScreens::Show(GameServices::Screen screen, std::string_view leaderboard) {
  if (up_) Close();
  screen_ = screen;
  board_ = std::string(leaderboard);
  Build();
  if (!root_) return;  // no camera to show it on
  up_ = true;
  uiInput_.Hold(engine_);
  if (auto e = engine_.trace().Event("servicesScreen"))
    e.Str("name", shownName()).Bool("shown", true);
}

void ServicesScreens::Close() {
  if (!up_) return;
  DestroyRoot();
  Closed();
}

void ServicesScreens::Closed() {
  if (!up_) return;
  const char* name = shownName();
  up_ = false;
  root_ = {};
  uiInput_.Release(engine_);
  if (auto e = engine_.trace().Event("servicesScreen")) e.Str("name", name).Bool("shown", false);
}

bool ServicesScreens::TakeBack() {
  if (!up_) return false;
  Close();
  return true;
}

void ServicesScreens::DestroyRoot() {
  if (GameObject* root = root_.get()) {
    if (auto* holder = root->GetComponent<Holder>()) holder->Detach();
    engine_.scene().Destroy(*root);
  }
  root_ = {};
}

std::string ServicesScreens::DateText(long long when) {
  if (when <= 0) return {};
  const std::time_t t = static_cast<std::time_t>(when);
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

namespace {

// Sizes in view units (the view is 2 tall), from the Style's fractions.
struct Measures {
  float heading, body, caption, radius, button, margin, border;
  explicit Measures(const ui::Style& s)
      : heading(2 * s.heading),
        body(2 * s.body),
        caption(2 * s.caption),
        radius(2 * s.cornerRadius),
        button(2 * s.buttonHeight),
        margin(s.buttonHeight),
        border(2 * s.borderWidth) {}
};

TextMesh& Label(const ui::Kit& kit, GameObject& parent, std::string name, Vector3 at, float size,
                std::string text, Color color, float maxWidth, int lines = 1,
                const Font* font = nullptr) {
  TextMesh& t =
      kit.Caption(parent, std::move(name), at, size, std::move(text), color, maxWidth, lines);
  t.sortingOrder = kTextOrder;
  if (font) t.font = font;
  // Light texts get the Style's dark outline; a dark one on a light chip
  // would only thicken, so its outline is clear.
  const bool light = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b > 0.5f;
  const Color o = light ? kit.style().outline : Color{color.r, color.g, color.b, 0};
  const float parts[] = {o.r, o.g, o.b, o.a};
  for (int i = 0; i < 4; ++i)
    t.outlineColor[i] = static_cast<uint8_t>(std::lround(std::clamp(parts[i], 0.0f, 1.0f) * 255));
  return t;
}

TextMesh& Glyph(const ui::Kit& kit, GameObject& parent, std::string name, Vector3 at, Icon icon,
                float size, Color color) {
  TextMesh& g = kit.IconGlyph(parent, std::move(name), at, icon, size, color);
  g.sortingOrder = kTextOrder;
  return g;
}

// Where a screen's list goes, below its frame.
struct Frame {
  float width = 0;    // inside the panel's padding
  float listTop = 0;  // view units
  float listBottom = 0;
};

}  // namespace

void ServicesScreens::Build() {
  const bool board = screen_ == GameServices::Screen::Leaderboard;
  const ui::OverlayRoot root =
      ui::MakeOverlayRoot(engine_, board ? "LeaderboardScreen" : "AchievementsScreen");
  if (!root.object) return;
  root_ = root.object;
  root.object->AddComponent<Holder>(*this);
  if (board) {
    BuildLeaderboard(*root.object, root.aspect);
  } else {
    BuildAchievements(*root.object, root.aspect);
  }
}

namespace {

// The frame both screens share: the shade, the panel, the icon and the
// title, the close button in the panel's corner and a summary line.
Frame BuildFrame(const ui::Kit& kit, GameObject& r, float aspect, Icon icon,
                 const std::string& title, const std::string& summary, const char* closeName,
                 std::function<void()> close) {
  const ui::Style& style = kit.style();
  const Measures m(style);
  // The shade dims the whole view, the HUD included, and swallows every
  // press meant for the game behind it.
  auto& shade = kit.Panel(r, "ServicesShade", {0, 0, 0}, {2 * aspect * 1.1f, 2.2f, 0}, style.scrim,
                          0, kShadeOrder);
  ui::Button(shade.gameObject(), shade.size, kUiLayer, 0.02f, "ServicesShade", nullptr);

  const float width = std::min(2 * aspect - 2 * m.margin, 10 * m.button);
  // Room above for a notch and the HUD's gem counter (dimmed, not cut by
  // the panel), below for a home bar.
  const float top = 1 - 2.8f * m.margin, bottom = -1 + m.margin;
  const float pad = m.margin * 0.6f, gap = m.margin / 3;
  auto& panel = kit.Panel(r, "ServicesPanel", {0, (top + bottom) / 2, -0.005f},
                          {width, top - bottom, 0}, style.panel, m.radius * 1.5f, kPanelOrder);
  panel.borderWidth = m.border;
  panel.borderColor = style.border;

  const float inner = width - 2 * pad;
  const float iconH = m.heading * 1.3f;
  float y = top - pad - iconH / 2;
  Glyph(kit, r, "ServicesIcon", {0, y, -0.01f}, icon, iconH, style.accent);
  y -= iconH / 2 + gap / 2 + m.heading / 2;
  // The title leaves room for the close button on either side.
  const float closeD = m.button * 0.8f;
  Label(kit, r, "ServicesTitle", {0, y, -0.01f}, m.heading, title, style.text,
        inner - 2 * (closeD + gap), 1, &kit.displayFont());
  y -= m.heading / 2 + gap + m.body / 2;
  Label(kit, r, "ServicesSummary", {0, y, -0.01f}, m.body, summary, style.textDim, inner);

  ui::ButtonSpec spec;
  spec.name = closeName;
  // Barely nearer than the panel: anything nearer would look larger and
  // drift outwards in the perspective.
  spec.at = {width / 2 - pad / 2 - closeD / 2, top - pad / 2 - closeD / 2, -0.012f};
  spec.size = {closeD, closeD, 0};
  spec.radius = closeD / 2;
  spec.look = kit.Secondary();
  spec.hasIcon = true;
  spec.icon = Icon::Close;
  spec.place = ui::IconPlace::Alone;
  spec.iconSize = closeD * 0.6f;
  spec.hidden = false;
  ui::ButtonParts parts = kit.Button(r, spec, kUiLayer, 0.02f, std::move(close));
  parts.control->pressName = closeName;
  parts.background->sortingOrder = kButtonOrder;
  parts.icon->sortingOrder = kTextOrder;

  return {inner, y - m.body / 2 - gap, bottom + pad};
}

// A scrolling list in the frame's lower part; rows go under the returned
// content node, from its y = 0 downwards.
GameObject& BuildList(GameObject& r, const Frame& f, float contentLength) {
  GameObject& list = ui::Node(r, "ServicesList", {0, (f.listTop + f.listBottom) / 2, -0.01f});
  auto& area = list.AddComponent<ScrollArea>();
  area.size = {f.width, f.listTop - f.listBottom, 0};
  GameObject& content = ui::Node(list, "ServicesListContent");
  area.SetContentLength(contentLength);
  return content;
}

}  // namespace

void ServicesScreens::BuildLeaderboard(GameObject& r, float aspect) {
  const GameServices& services = engine_.services();
  const GameServices::Board& board = services.board(board_);
  const Measures m(style_);
  bool listed = false;
  const int rank = services.NewestRank(board_, &listed);
  std::string summary = texts_.noScores;
  if (board.newest) {
    // Dropped from the kept list, its place is only known to be below it.
    const bool below = !listed && board.best.size() >= GameServices::kKeptScores;
    summary = texts_.latestRound + ": " + std::to_string(board.newest->value) + "   " +
              texts_.rank + " " + std::to_string(rank) + (below ? "+" : "");
  }
  const Frame f = BuildFrame(kit_, r, aspect, Icon::Leaderboard, texts_.leaderboard, summary,
                             kLeaderboardClose, [this] { Close(); });

  const float rowH = m.body * 2.4f;
  const size_t rows = board.best.size() + (board.newest && !listed ? 1 : 0);
  GameObject& content = BuildList(r, f, rowH * static_cast<float>(rows));
  if (rows == 0) {
    // Nothing played yet: a large, quiet mark where the list will be.
    Color faint = style_.textDim;
    faint.a *= 0.16f;
    Glyph(kit_, r, "LeaderboardEmpty", {0, (f.listTop + f.listBottom) / 2 + m.heading, -0.01f},
          Icon::Leaderboard, m.heading * 6, faint);
  }
  // Columns across the row: place, points, the newest's mark, date.
  const float w = f.width;
  const float rankX = -w / 2 + w * 0.08f, scoreX = -w / 2 + w * 0.30f, markX = 0,
              dateX = w / 2 - w * 0.19f;
  auto row = [&](size_t i, int place, const GameServices::Score& s, bool newest) {
    const float y = -(static_cast<float>(i) + 0.5f) * rowH;
    const std::string name = "LeaderboardRow" + std::to_string(i);
    auto& bg = kit_.Panel(content, name, {0, y, 0}, {w, rowH * 0.86f, 0},
                          newest ? style_.panelRaised : style_.panel, m.radius, kRowOrder);
    bg.borderWidth = m.border * (newest ? 2 : 1);
    bg.borderColor = newest ? style_.accent : style_.border;
    GameObject& o = bg.gameObject();
    Label(kit_, o, "Place", {rankX, 0, -0.002f}, m.body, std::to_string(place),
          place == 1 ? style_.accent : style_.textDim, w * 0.14f, 1, &kit_.displayFont());
    Label(kit_, o, "Points", {scoreX, 0, -0.002f}, m.body * 1.1f, std::to_string(s.value),
          style_.text, w * 0.26f, 1, &kit_.displayFont());
    if (newest) {
      const Vector3 chip{w * 0.22f, m.caption * 1.6f, 0};
      auto& mark =
          kit_.Panel(o, "Latest", {markX, 0, -0.001f}, chip, style_.accent, chip.y / 2, kChipOrder);
      Label(kit_, mark.gameObject(), "LatestText", {0, 0, -0.001f}, m.caption * 0.95f,
            texts_.latest, style_.textOnAccent, chip.x * 0.86f);
    }
    Label(kit_, o, "Date", {dateX, 0, -0.002f}, m.caption, DateText(s.when), style_.textDim,
          w * 0.34f);
  };
  for (size_t i = 0; i < board.best.size(); ++i)
    row(i, static_cast<int>(i) + 1, board.best[i], listed && static_cast<int>(i) + 1 == rank);
  if (board.newest && !listed) row(board.best.size(), rank, *board.newest, true);
}

void ServicesScreens::BuildAchievements(GameObject& r, float aspect) {
  const GameServices& services = engine_.services();
  const Measures m(style_);
  size_t unlocked = 0;
  for (const auto& a : texts_.list) unlocked += services.IsUnlocked(a.id) ? 1 : 0;
  const std::string summary =
      std::to_string(unlocked) + "/" + std::to_string(texts_.list.size()) + " " + texts_.unlocked;
  const Frame f = BuildFrame(kit_, r, aspect, Icon::Achievements, texts_.achievements, summary,
                             kAchievementsClose, [this] { Close(); });

  const float pad = m.margin * 0.3f;
  const float rowH = m.body + 2 * m.caption + 3 * pad;
  const float gapH = pad;
  GameObject& content = BuildList(r, f, (rowH + gapH) * static_cast<float>(texts_.list.size()));
  const float w = f.width;
  const float iconX = -w / 2 + w * 0.09f;
  const float rightW = w * 0.24f, rightX = w / 2 - rightW / 2 - pad;
  const float midLeft = iconX + w * 0.09f, midRight = rightX - rightW / 2 - pad;
  const float midX = (midLeft + midRight) / 2, midW = midRight - midLeft;
  for (size_t i = 0; i < texts_.list.size(); ++i) {
    const ServicesTexts::Achievement& a = texts_.list[i];
    const std::optional<long long> when = services.UnlockedAt(a.id);
    const float y = -(static_cast<float>(i) * (rowH + gapH) + rowH / 2);
    auto& bg = kit_.Panel(content, "AchievementRow" + std::to_string(i), {0, y, 0}, {w, rowH, 0},
                          when ? style_.panelRaised : style_.panel, m.radius, kRowOrder);
    bg.borderWidth = m.border;
    bg.borderColor = when ? style_.accent : style_.border;
    GameObject& o = bg.gameObject();
    Glyph(kit_, o, "Icon", {iconX, 0, -0.002f}, when ? Icon::Achievements : Icon::Lock,
          m.heading * 1.05f, when ? style_.accent : style_.textDim);
    const float nameY = rowH / 2 - pad - m.body / 2;
    Label(kit_, o, "Name", {midX, nameY, -0.002f}, m.body, a.name,
          when ? style_.text : style_.textDim, midW, 1, &kit_.displayFont());
    Label(kit_, o, "Description", {midX, nameY - m.body / 2 - pad / 2 - m.caption, -0.002f},
          m.caption, a.description, style_.textDim, midW, 2);
    Label(kit_, o, "State", {rightX, 0, -0.002f}, m.caption, when ? DateText(*when) : texts_.locked,
          when ? style_.accent : style_.textDim, rightW, 2);
  }
}

}  // namespace engine

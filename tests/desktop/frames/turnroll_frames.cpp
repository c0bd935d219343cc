// turnroll-frames: renders the real game in given states, sizes and
// languages, and measures the contrast of everything a player must read
// against what lies behind it: each text (and the ball) is drawn, then the
// same frame again without it, and the two are compared (contrast.h).
//
//   turnroll-frames                      the table for the check's set
//   turnroll-frames --check              the same, exit 1 below a threshold
//   turnroll-frames --png DIR --state menu --size 432x960 --language Russian
//
// Needs a display for its GL context (Xvfb will do); the frames themselves
// are drawn off screen at any size.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "backends/gl/matrices.h"
#include "engine/input/touch_controls.h"
#include "engine/physics/collider.h"
#include "engine/ui/icons.h"
#include "game/play/game_controller.h"
#include "tests/desktop/frames/contrast.h"
#include "tests/desktop/frames/offscreen.h"
#include "tests/desktop/frames/states.h"

namespace {

using frames::Box;
using frames::Image;
using frames::Measure;

// What each state must reach, by kind of thing; 0 is measured and reported
// but not required. A caption is a text on a button; an icon a glyph of the
// icon font; the ball is measured where it meets the floor.
// While an overlay is up, what lies behind its shade is dimmed on purpose:
// only the overlay's own parts are held to the minimums there.
struct Thresholds {
  const char* state;  // a name, or a prefix ending in '-'
  double caption, icon, ball;
  const char* overlay = nullptr;  // path of the overlay's root, if one is up
};
constexpr Thresholds kThresholds[] = {
    {"menu", 4.5, 3, 0},
    {"round", 0, 0, 3},
    {"theme-change", 0, 0, 0},
    {"score", 4.5, 3, 0},
    {"score-best", 4.5, 3, 0},
    {"score-hide", 4.5, 3, 0},
    {"tutorial", 4.5, 3, 0},
    {"video", 4.5, 3, 0, "Main Camera/HouseVideo"},
    {"privacy", 4.5, 3, 0, "Main Camera/PrivacyForm"},
    {"shop-", 4.5, 3, 0},
    {"settings", 4.5, 3, 0},
    {"settings-muted", 4.5, 3, 0},
    {"settings-phone", 4.5, 3, 0},
    {"menu-daily", 4.5, 3, 0},
    {"leaderboard", 4.5, 3, 0, "Main Camera/LeaderboardScreen"},
    {"achievements", 4.5, 3, 0, "Main Camera/AchievementsScreen"},
    {"ball-theme-", 0, 0, 3},
};

// KNOWN FAILURES: below their threshold on the main branch when this check
// was written, while the screens are being restyled. Reported, not failed.
// Empty this list as the new look lands; an entry that passes again is
// reported as "fixed" so it can go.
struct Known {
  const char* state;     // as in kThresholds
  const char* item;      // the thing's path in the scene, or "ball"
  const char* language;  // "" for every language
};
constexpr std::array<Known, 0> kKnownFailures{};  // none today

const Thresholds* ThresholdsOf(const std::string& state) {
  for (const Thresholds& t : kThresholds) {
    const size_t n = std::strlen(t.state);
    if (state == t.state || (n && t.state[n - 1] == '-' && state.rfind(t.state, 0) == 0)) return &t;
  }
  return nullptr;
}

bool IsKnownFailure(const std::string& state, const std::string& item,
                    const std::string& language) {
  for (const Known& k : kKnownFailures) {
    if (state == k.state && item == k.item && (!*k.language || language == k.language)) return true;
  }
  return false;
}

struct Shot {
  std::string state;
  int width, height;
  std::string language;
};

std::string Path(const engine::GameObject& object) {
  std::string path = object.name();
  for (const engine::Transform* t = object.transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name() + "/" + path;
  }
  return path;
}

bool Shown(const engine::Component& c) { return c.enabled() && c.gameObject().activeInHierarchy(); }

// The buttons' boxes on the frame: every touch control's collider,
// projected as the renderer projects (a control over most of the screen,
// like the start area, is no button).
struct ButtonBox {
  std::string name;
  Box box;
  float depth;      // from the camera; the nearest control takes a press
  bool screenWide;  // an overlay's blocker or the start area: no button
};
std::vector<ButtonBox> Buttons(engine::Engine& engine, int width, int height) {
  std::vector<ButtonBox> out;
  const engine::Camera* camera = engine.mainCamera();
  if (!camera) return out;
  const engine::Matrix4 viewProj = backends::gl::Multiply(
      backends::gl::Perspective(camera->fieldOfView, static_cast<float>(width) / height,
                                std::max(camera->nearClip, 0.01f),
                                std::max(camera->farClip, camera->nearClip + 0.1f)),
      camera->transform().worldToLocal());
  engine.scene().ForEachActiveComponent([&](engine::Component& c) {
    auto* control = dynamic_cast<engine::TouchControl*>(&c);
    if (!control || !control->enabled()) return;
    auto* box = control->gameObject().GetComponent<engine::BoxCollider>();
    if (!box) return;
    const engine::Matrix4& toWorld = control->transform().localToWorld();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
      const engine::Vector3 local{box->center.x + box->size.x * ((corner & 1) ? 0.5f : -0.5f),
                                  box->center.y + box->size.y * ((corner & 2) ? 0.5f : -0.5f),
                                  box->center.z + box->size.z * ((corner & 4) ? 0.5f : -0.5f)};
      const engine::Vector3 w = toWorld.TransformPoint(local);
      float clip[4];
      for (int r = 0; r < 4; ++r) {
        clip[r] = viewProj.m[0][r] * w.x + viewProj.m[1][r] * w.y + viewProj.m[2][r] * w.z +
                  viewProj.m[3][r];
      }
      if (clip[3] <= 1e-6f) return;
      const float sx = (clip[0] / clip[3] + 1) / 2 * width;
      const float sy = (1 - clip[1] / clip[3]) / 2 * height;
      x0 = std::min(x0, sx), x1 = std::max(x1, sx), y0 = std::min(y0, sy), y1 = std::max(y1, sy);
    }
    const float area = (x1 - x0) * (y1 - y0);
    const float depth =
        camera->transform().worldToLocal().TransformPoint(toWorld.TransformPoint(box->center)).z;
    out.push_back(
        {control->gameObject().name(),
         {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)},
         depth,
         area > 0.4f * width * height});
  });
  return out;
}

// A text in a scrolling list whose middle lies outside the list's frame is
// scrolled out of view: what is left of it at the frame's edge is a sliver,
// not something to read.
bool ScrolledOut(engine::Engine& engine, const engine::TextMesh& text, int width, int height) {
  const engine::Camera* camera = engine.mainCamera();
  if (!camera || !text.clip.active) return false;
  const engine::Matrix4 viewProj = backends::gl::Multiply(
      backends::gl::Perspective(camera->fieldOfView, static_cast<float>(width) / height,
                                std::max(camera->nearClip, 0.01f),
                                std::max(camera->farClip, camera->nearClip + 0.1f)),
      camera->transform().worldToLocal());
  auto screenY = [&](engine::Vector3 w) {
    float clip[4];
    for (int r = 0; r < 4; ++r) {
      clip[r] = viewProj.m[0][r] * w.x + viewProj.m[1][r] * w.y + viewProj.m[2][r] * w.z +
                viewProj.m[3][r];
    }
    return clip[3] > 1e-6f ? clip[1] / clip[3] : 0.0f;
  };
  float low = 1e9f, high = -1e9f;
  for (const engine::Vector3& corner : text.clip.corners) {
    low = std::min(low, screenY(corner));
    high = std::max(high, screenY(corner));
  }
  const float y = screenY(text.transform().position());
  return y < low || y > high;
}

struct Row {
  Shot shot;
  std::string kind, item, text, button;
  Measure measure;
  double minimum = 0;
  const char* status = "-";  // ok, FAIL, known, fixed, or "-" with no threshold
  bool overflows = false, atEdge = false;
};

std::string Short(std::string text) {
  for (char& ch : text) {
    if (ch == '\n' || ch == '\t') ch = ' ';
  }
  if (text.size() > 22) {
    size_t cut = 20;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "..";
  }
  return text;
}

void Judge(Row& row) {
  const Thresholds* t = ThresholdsOf(row.shot.state);
  row.minimum = !t                      ? 0
                : row.kind == "caption" ? t->caption
                : row.kind == "icon"    ? t->icon
                : row.kind == "ball"    ? t->ball
                                        : 0;
  const bool behindOverlay = t && t->overlay && row.item.rfind(t->overlay, 0) != 0;
  if (row.minimum <= 0 || !row.measure.visible || behindOverlay) {
    row.status = "-";
    return;
  }
  const bool pass = row.measure.contrast >= row.minimum;
  const bool known = IsKnownFailure(row.shot.state, row.item, row.shot.language);
  row.status = pass ? (known ? "fixed" : "ok") : (known ? "known" : "FAIL");
}

std::vector<Row> MeasureShot(frames::Offscreen& screen, const Shot& shot, frames::Stage& stage) {
  std::vector<Row> rows;
  engine::Engine& engine = stage.session->host().shownEngine();
  // The first frame of a state may still add glyphs to the font atlas;
  // the comparisons need frames that differ only in what is hidden.
  screen.Render(engine, shot.width, shot.height);
  const Image full = screen.Render(engine, shot.width, shot.height);
  const std::vector<ButtonBox> buttons = Buttons(engine, shot.width, shot.height);
  const Box frame{0, 0, shot.width - 1, shot.height - 1};

  // Texts, each hidden in turn.
  std::vector<engine::TextMesh*> texts;
  for (engine::TextMesh* t : engine.renderables().texts()) {
    if (Shown(*t) && !t->text.empty() && t->color.a > 0.02f &&
        !ScrolledOut(engine, *t, shot.width, shot.height)) {
      texts.push_back(t);
    }
  }
  for (engine::TextMesh* t : texts) {
    t->SetEnabled(false);
    const Image without = screen.Render(engine, shot.width, shot.height);
    t->SetEnabled(true);
    Row row;
    row.shot = shot;
    row.item = Path(t->gameObject());
    row.text = Short(t->text);
    row.measure = frames::MeasureText(full, without);
    if (!row.measure.visible) continue;  // off screen or hidden behind something
    const bool icon = t->font && t->font->name == engine::ui::kIconFont;
    const Box& b = row.measure.box;
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    auto under = [&](const Box& k) {
      return cx >= k.left && cx <= k.right && cy >= k.top && cy <= k.bottom;
    };
    const ButtonBox* on = nullptr;
    for (const ButtonBox& button : buttons) {
      if (button.screenWide || !under(button.box)) continue;
      if (!on || button.box.width() * button.box.height() < on->box.width() * on->box.height())
        on = &button;
    }
    // A button under an overlay (a control nearer the camera over it) is
    // not there to be read; its caption is reported as a plain text.
    for (const ButtonBox& cover : buttons) {
      if (on && cover.depth < on->depth - 1e-3f && under(cover.box)) {
        row.button = "under " + cover.name;
        on = nullptr;
      }
    }
    row.kind = icon ? "icon" : on ? "caption" : "text";
    if (on) {
      row.button =
          on->name + " " + std::to_string(on->box.width()) + "x" + std::to_string(on->box.height());
      row.overflows = !on->box.Contains(b, 1);
    }
    row.atEdge = b.left <= 0 || b.top <= 0 || b.right >= frame.right || b.bottom >= frame.bottom;
    Judge(row);
    rows.push_back(std::move(row));
  }

  // The ball, where it meets the floor.
  game::GameController& gc = stage.session->controller();
  if (gc.playerBall && gc.playerBall->activeInHierarchy() &&
      stage.session->host().screen() != host::Screen::Menu) {
    std::vector<engine::Renderable*> looks;
    gc.playerBall->GetComponentsInChildren(looks);
    std::vector<engine::Renderable*> hidden;
    for (engine::Renderable* r : looks) {
      if (r->enabled()) {
        r->SetEnabled(false);
        hidden.push_back(r);
      }
    }
    const Image without = screen.Render(engine, shot.width, shot.height);
    for (engine::Renderable* r : hidden) r->SetEnabled(true);
    Row row;
    row.shot = shot;
    row.kind = row.item = "ball";
    row.measure = frames::MeasureEdge(full, without);
    if (row.measure.visible) {
      Judge(row);
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

bool WritePng(const std::string& path, const Image& image) {
  return stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(),
                        image.width * 3) != 0;
}

std::string Hex(const uint8_t* c) {
  char out[8];
  std::snprintf(out, sizeof out, "#%02x%02x%02x", c[0], c[1], c[2]);
  return out;
}

void Print(const Row& r) {
  std::string flags;
  if (r.overflows) flags += " overflows-button";
  if (r.atEdge) flags += " at-screen-edge";
  char size[32], box[32];
  std::snprintf(size, sizeof size, "%dx%d", r.shot.width, r.shot.height);
  std::snprintf(box, sizeof box, "%dx%d", r.measure.box.width(), r.measure.box.height());
  std::printf(
      "%-13s %-9s %-9s %-7s %-5.2f %-4s %-5s %7s %s on %s  %s \"%s\"%s%s\n", r.shot.state.c_str(),
      size, r.shot.language.c_str(), r.kind.c_str(), r.measure.contrast,
      r.minimum > 0 ? std::to_string(r.minimum).substr(0, 3).c_str() : "", r.status, box,
      Hex(r.measure.thing).c_str(), Hex(r.measure.behind).c_str(), r.item.c_str(), r.text.c_str(),
      r.button.empty()                   ? ""
      : r.button.rfind("under ", 0) == 0 ? (" " + r.button).c_str()
                                         : (" button " + r.button).c_str(),
      flags.c_str());
}

bool ParseSize(const char* text, int& w, int& h) {
  return std::sscanf(text, "%dx%d", &w, &h) == 2 && w > 0 && h > 0 && w <= 8192 && h <= 8192;
}

int Usage(const char* why) {
  std::fprintf(stderr,
               "turnroll-frames: %s\n"
               "usage: turnroll-frames [--check] [--png DIR] [--state NAME]... [--size WxH]...\n"
               "                       [--language NAME]...\n"
               "States: menu round theme-change score score-best score-hide tutorial video\n"
               "privacy shop-balls shop-end shop-floors settings settings-muted settings-phone\n"
               "menu-daily leaderboard achievements watch menu-watch score-watch\n"
               "ball-theme-0..9. Without --state: the contrast check's set.\n",
               why);
  return 2;
}

// The contrast check's set: every state at the three phone sizes in
// English, the screens with most words in the longest and the CJK
// languages at the narrowest size, and the ball on every floor theme.
std::vector<Shot> CheckSet() {
  std::vector<Shot> shots;
  const int sizes[][2] = {{540, 960}, {432, 960}, {1170, 2532}};
  for (const std::string& state : frames::StateNames(false)) {
    for (const auto& s : sizes) shots.push_back({state, s[0], s[1], "English"});
  }
  for (const char* language : {"Chinese", "Russian", "Japanese"}) {
    for (const char* state : {"menu", "score", "score-best", "score-hide", "privacy", "shop-end",
                              "shop-floors", "settings", "leaderboard", "achievements"}) {
      shots.push_back({state, 432, 960, language});
    }
  }
  for (const std::string& state : frames::StateNames(true)) {
    if (state.rfind("ball-theme-", 0) == 0) shots.push_back({state, 540, 960, "English"});
  }
  return shots;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::string pngDir;
  std::vector<std::string> states, languages;
  std::vector<std::pair<int, int>> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--check") {
      check = true;
    } else if (arg == "--png" || arg == "--state" || arg == "--language" || arg == "--size") {
      const char* v = value();
      if (!v) return Usage((arg + " needs a value").c_str());
      if (arg == "--png") pngDir = v;
      if (arg == "--state") states.emplace_back(v);
      if (arg == "--language") languages.emplace_back(v);
      if (arg == "--size") {
        int w = 0, h = 0;
        if (!ParseSize(v, w, h)) return Usage(("bad size '" + std::string(v) + "'").c_str());
        sizes.emplace_back(w, h);
      }
    } else {
      return Usage(("unknown argument '" + arg + "'").c_str());
    }
  }
  std::vector<Shot> shots;
  if (states.empty() && sizes.empty() && languages.empty()) {
    shots = CheckSet();
  } else {
    if (states.empty()) states = frames::StateNames(false);
    if (sizes.empty()) sizes = {{540, 960}};
    if (languages.empty()) languages = {"English"};
    for (const auto& state : states)
      for (const auto& [w, h] : sizes)
        for (const auto& language : languages) shots.push_back({state, w, h, language});
  }
  if (!pngDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(pngDir, ec);
    if (ec) {
      std::fprintf(stderr, "turnroll-frames: cannot make %s: %s\n", pngDir.c_str(),
                   ec.message().c_str());
      return 2;
    }
  }

  frames::Offscreen screen;
  std::string error;
  if (!screen.Open(error)) {
    std::fprintf(stderr, "turnroll-frames: %s\n", error.c_str());
    return 77;  // no display: skipped
  }
  const bool measure = pngDir.empty() || check;
  if (measure) {
    std::printf("%-13s %-9s %-9s %-7s %-5s %-4s %-5s %7s %s\n", "state", "size", "language", "kind",
                "ratio", "min", "", "px", "colours, thing, text");
  }
  int failures = 0, errors = 0;
  std::vector<Row> fixed;
  std::set<std::string> stillKnown;  // state and item of the known failures seen failing
  for (const Shot& shot : shots) {
    std::unique_ptr<frames::Stage> stage =
        frames::Reach(shot.state, shot.width, shot.height, shot.language, error);
    if (!stage) {
      std::fprintf(stderr, "turnroll-frames: %s at %dx%d in %s: %s\n", shot.state.c_str(),
                   shot.width, shot.height, shot.language.c_str(), error.c_str());
      ++errors;
      continue;
    }
    if (!pngDir.empty()) {
      std::string name =
          shot.state + "-" + std::to_string(shot.width) + "x" + std::to_string(shot.height);
      if (shot.language != "English") name += "-" + shot.language;
      const std::string path = (std::filesystem::path(pngDir) / (name + ".png")).string();
      if (!WritePng(path,
                    screen.Render(stage->session->host().shownEngine(), shot.width, shot.height))) {
        std::fprintf(stderr, "turnroll-frames: cannot write %s\n", path.c_str());
        ++errors;
      }
    }
    if (!measure) continue;
    for (const Row& row : MeasureShot(screen, shot, *stage)) {
      Print(row);
      if (std::strcmp(row.status, "FAIL") == 0) ++failures;
      if (std::strcmp(row.status, "fixed") == 0) fixed.push_back(row);
      if (std::strcmp(row.status, "known") == 0) stillKnown.insert(row.shot.state + row.item);
    }
  }
  std::fflush(stdout);
  for (const Row& r : fixed) {
    if (stillKnown.count(r.shot.state + r.item)) continue;  // fails elsewhere still
    std::printf("passes now at %dx%d in %s, remove from kKnownFailures: {\"%s\", \"%s\"}\n",
                r.shot.width, r.shot.height, r.shot.language.c_str(), r.shot.state.c_str(),
                r.item.c_str());
  }
  if (errors) return 2;
  if (check && failures) {
    std::printf("%d below their threshold\n", failures);
    return 1;
  }
  return 0;
}

#include "game/scene/settings_scene.h"

#include <functional>

#include "engine/ui/kit.h"
#include "game/common/scene_contract.h"
#include "game/play/game_controller.h"
#include "game/scene/build_settings.h"
#include "game/scene/game_scene.h"
#include "game/scene/ui_palette.h"
#include "game/settings/settings.h"

namespace game {

using engine::GameObject;
using engine::Scene;
using engine::ui::ButtonLook;
using engine::ui::ButtonSpec;
using engine::ui::Icon;
using engine::ui::IconPlace;
using engine::ui::Kit;
using engine::ui::Node;

namespace {

// The content sits on the screens' plane in front of the camera.
constexpr Vector3 kContent{0, -kSideScreenPlace.y, kUiDepth - kSideScreenPlace.z};

// Everything keeps inside the narrowest and the shortest views of the plane
// (1:2 wide, 9:16 tall): 1.8 wide, from 1.6 above the middle to 1.5 below.
constexpr float kRowWidth = 1.8f;
constexpr float kFront = -0.005f;  // in front of what a part sits on

struct Builder {
  const Kit& kit;
  const engine::ui::Style& style;
  engine::Localization& words;
  Settings& settings;
  GameObject& content;
  float caption, body, heading, button, radius;

  engine::ui::ButtonParts MakeButton(const ButtonSpec& spec, void (Settings::*press)()) {
    ButtonSpec shown = spec;
    shown.hidden = false;  // the screen slides in whole, it does not fade
    Settings* target = &settings;
    return kit.Button(content, shown, layers::kUi, 0.05f, [target, press] { (target->*press)(); });
  }

  // A button with its icon at the left and its caption beside it.
  ButtonSpec IconButton(const char* name, Vector3 at, Vector3 size, float corner, Icon icon,
                        const char* term) const {
    ButtonSpec spec;
    spec.name = name;
    spec.at = at;
    spec.size = size;
    spec.radius = corner;
    spec.look = kit.Secondary();
    spec.hasIcon = true;
    spec.icon = icon;
    spec.place = IconPlace::Left;
    spec.iconSize = button * 0.55f;
    spec.caption = words.Get(term);
    spec.captionSize = body;
    spec.captionLines = 1;
    return spec;
  }

  // A full-width row.
  engine::ui::ButtonParts Row(const char* name, float y, Icon icon, const char* term,
                              void (Settings::*press)()) {
    return MakeButton(IconButton(name, {0, y, 0}, {kRowWidth, button, 0}, radius, icon, term),
                      press);
  }

  // A heading over a group of buttons.
  void Section(const char* name, float y, const char* term) {
    kit.Caption(content, name, {0, y, 0}, caption, words.Get(term), style.textDim, kRowWidth, 1);
  }

  // One state of the sound switch: a pill with its label and its knob.
  GameObject& SwitchState(GameObject& on, const char* name, Vector3 at, Vector3 size,
                          ButtonLook look, const char* term, bool knobRight) {
    GameObject& state = Node(on, name, at);
    auto& pill = kit.Panel(state, std::string(name) + "Pill", {}, size, look.fill, size.y / 2);
    pill.borderWidth = look.borderWidth;
    pill.borderColor = look.border;
    const float knob = size.y * 0.7f;
    const float knobX = (size.x / 2 - size.y / 2) * (knobRight ? 1 : -1);
    kit.Panel(state, std::string(name) + "Knob", {knobX, 0, kFront}, {knob, knob, 0}, look.content,
              knob / 2);
    kit.Caption(state, std::string(name) + "Label", {-knobX * 0.45f, 0, kFront}, body * 0.9f,
                words.Get(term), look.content, size.x - knob - size.y * 0.5f, 1);
    return state;
  }

  // A row with a switch at its right: the mute button and the comfort
  // switches. The switch's "on" state is drawn over its "off" state, so
  // hiding it shows the switch off; it is returned.
  GameObject& SwitchRow(const char* name, float y, Icon icon, const char* term,
                        void (Settings::*press)()) {
    ButtonSpec spec;
    spec.name = name;
    spec.at = {0, y, 0};
    spec.size = {kRowWidth, button, 0};
    spec.radius = radius;
    spec.look = kit.Secondary();
    auto row = MakeButton(spec, press);
    GameObject& face = row.background->gameObject();
    const std::string prefix = std::string(name).substr(0, std::string(name).rfind("Button"));
    const Vector3 switchSize{0.5f, button * 0.66f, 0};
    const float switchX = kRowWidth / 2 - switchSize.y * 0.6f - switchSize.x / 2;
    const float iconSize = button * 0.55f;
    const float iconX = -kRowWidth / 2 + button * 0.18f + iconSize / 2;
    kit.IconGlyph(face, prefix + "Icon", {iconX, 0, kFront}, icon, iconSize, style.text);
    const float left = iconX + iconSize / 2 + button * 0.1f;
    const float right = switchX - switchSize.x / 2 - button * 0.1f;
    kit.Caption(face, prefix + "Caption", {(left + right) / 2, 0, kFront}, body, words.Get(term),
                style.text, right - left, 1);
    ButtonLook off = kit.Secondary();
    off.fill = style.panelRaised;
    off.content = style.textDim;
    SwitchState(face, (prefix + "Off").c_str(), {switchX, 0, kFront}, switchSize, off, "OFF",
                false);
    return SwitchState(face, (prefix + "On").c_str(), {switchX, 0, 4 * kFront}, switchSize,
                       kit.Primary(), "ON", true);
  }

  // A half-width button: the studio's pages (pills), the tutorial and privacy.
  void HalfButton(const char* name, float x, float y, Icon icon, const char* term, float corner,
                  void (Settings::*press)()) {
    ButtonSpec spec =
        IconButton(name, {x, y, 0}, {kRowWidth / 2 - 0.04f, button, 0}, corner, icon, term);
    spec.captionLines = 2;  // long words take a second line before they shrink
    MakeButton(spec, press);
  }

  // A sibling game: its badge, its name and tagline, and the mark of a
  // link that leaves the game.
  void GameCard(const char* name, float y, float height, const char* title, const char* tagline,
                ButtonLook badgeLook, void (Settings::*press)()) {
    ButtonSpec spec;
    spec.name = name;
    spec.at = {0, y, 0};
    spec.size = {kRowWidth, height, 0};
    spec.radius = radius * 1.5f;
    spec.look = kit.Secondary();
    auto card = MakeButton(spec, press);
    GameObject& face = card.background->gameObject();
    const float pad = height * 0.14f;
    const float badge = height - 2 * pad;
    const float badgeX = -kRowWidth / 2 + pad + badge / 2;
    auto& logo = kit.Panel(face, std::string(name) + "Badge", {badgeX, 0, kFront},
                           {badge, badge, 0}, badgeLook.fill, radius);
    kit.IconGlyph(logo.gameObject(), "Icon", {0, 0, kFront}, Icon::Games, badge * 0.62f,
                  badgeLook.content);
    const float markSize = body;
    const float markX = kRowWidth / 2 - pad - markSize / 2;
    kit.IconGlyph(face, "Open", {markX, 0, kFront}, Icon::OpenOutside, markSize, style.textDim);
    const float left = badgeX + badge / 2 + pad;
    const float right = markX - markSize / 2 - pad * 0.5f;
    const float middle = (left + right) / 2;
    auto& titleText =
        kit.Caption(face, std::string(name) + "Name", {middle, height * 0.17f, kFront},
                    body * 1.25f, title, style.text, right - left, 1);
    titleText.font = &kit.displayFont();
    kit.Caption(face, std::string(name) + "Tagline", {middle, -height * 0.19f, kFront}, caption,
                words.Get(tagline), style.textDim, right - left, 2);
  }
};

GameObject& BuildSettingsScreen(Scene& scene) {
  const Kit& kit = ScreensKit();
  const engine::ui::Style& style = kit.style();
  engine::Localization& words = scene.engine().localization();
  GameObject& root = scene.CreateObject("SettingsScreen");
  auto& settings = root.AddComponent<Settings>();
  const BuildSettings& build = BuiltInSettings();
  settings.hoplinAndroidId = build.hoplinAndroidId;
  settings.hoplinIphoneURL = build.hoplinIphoneURL;
  settings.strabonAndroidId = build.strabonAndroidId;
  settings.strabonIphoneURL = build.strabonIphoneURL;

  GameObject& content = Node(root, "SettingsContent", kContent);
  Builder b{kit,
            style,
            words,
            settings,
            content,
            kit.Units(style.caption),
            kit.Units(style.body),
            kit.Units(style.heading),
            kit.Units(style.buttonHeight),
            kit.Units(style.cornerRadius)};

  // The title between the back button and its mirror image's place.
  const float top = 1.42f;
  ButtonSpec back;
  back.name = "SettingsBackButton";
  back.size = {b.button, b.button, 0};
  back.at = {-kRowWidth / 2 + back.size.x / 2, top, 0};
  back.radius = back.size.x / 2;
  back.look = kit.Secondary();
  back.hasIcon = true;
  back.icon = Icon::Back;
  back.place = IconPlace::Alone;
  back.iconSize = b.button * 0.55f;
  b.MakeButton(back, &Settings::BackBtnPressed);
  auto& title = kit.Caption(content, "SettingsTitle", {0, top, 0}, b.heading * 1.15f,
                            words.Get("SETTINGS"), style.text, kRowWidth - 2.4f * b.button, 1);
  title.font = &kit.displayFont();
  kit.Panel(content, "SettingsTitleUnderline", {0, top - b.heading * 0.85f, 0}, {0.5f, 0.018f, 0},
            style.accent, 0.009f);

  // Rows of switches, then the two rarer actions side by side; a device
  // that cannot buzz has no vibration switch, and what follows moves up.
  const float pitch = b.button + 0.06f;
  const float half = kRowWidth / 4;
  float y = 1.02f;
  settings.volumeGO = &b.SwitchRow("SoundButton", y, Icon::SoundOn, "SOUND", &Settings::MuteUnMute);
  y -= pitch;
  settings.reduceMotionGO = &b.SwitchRow("ReduceMotionButton", y, Icon::ReduceMotion,
                                         "REDUCE MOTION", &Settings::ReduceMotionBtn);
  if (scene.engine().platform().CanVibrate()) {
    y -= pitch;
    settings.vibrationGO =
        &b.SwitchRow("VibrationButton", y, Icon::Vibration, "VIBRATION", &Settings::VibrationBtn);
  }
  y -= pitch;
  b.HalfButton("ResetTutorialButton", -half, y, Icon::Tutorial, "RESET TUTORIAL", b.radius,
               &Settings::ResetTutorialBtnPressed);
  b.HalfButton("PrivacyButton", half, y, Icon::Privacy, "PRIVACY", b.radius,
               &Settings::GDPRButtonPressed);

  y -= pitch * 0.8f;
  b.Section("StudioHeading", y, "FOLLOW US");
  y -= pitch * 0.66f;
  b.HalfButton("TesohaLikeButton", -half, y, Icon::ThumbUp, "LIKE", b.button / 2,
               &Settings::FacebookTesoha);
  b.HalfButton("TesohaFollowButton", half, y, Icon::Follow, "FOLLOW", b.button / 2,
               &Settings::TwitterTesoha);

  y -= pitch * 0.8f;
  b.Section("GamesHeading", y, "MORE GAMES");
  const float card = 0.38f;
  y -= 0.07f + card / 2;
  // Game names are titles, like the game's own: the same in every language.
  b.GameCard("HoplinButton", y, card, "HOPLIN", "HOPLIN TAGLINE", kit.Primary(),
             &Settings::HoplinBtn);
  y -= card + 0.06f;
  b.GameCard("StrabonButton", y, card, "STRABON", "STRABON TAGLINE", kit.Accent(),
             &Settings::StrabonBtn);

  // The world behind dims as the screen comes in; it slides with it.
  kit.Panel(content, "SettingsScrim", {0, 0, 0.1f}, {4, 7, 0}, style.scrim, 0);
  return root;
}

}  // namespace

void DefineSettingsTemplate(SceneAssets& assets, GameController& gc) {
  assets.settingsScreen = {"SettingsScreen",
                           [](Scene& s) -> GameObject& { return BuildSettingsScreen(s); }};
  gc.settingsPrefab = &assets.settingsScreen;
}

}  // namespace game

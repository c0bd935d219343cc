// The UI kit's mechanics: rounded panels, buttons with an icon, a caption
// and a pressed look, a scrim that dims the world, and followers that make
// new parts fade with a screen's own sprites and texts. What they look like
// comes from a Style; where they go is the caller's. Sizes are world units
// on the plane the screen is built on.
#pragma once

#include <string>

#include "engine/render/render_data.h"
#include "engine/scene/game_object.h"
#include "engine/ui/builders.h"
#include "engine/ui/icons.h"
#include "engine/ui/style.h"

namespace engine::ui {

// The engine Font of that name, made on first use and kept for the run, so a
// TextMesh can point at it from anywhere.
const Font& NamedFont(const std::string& name);

// Keeps this object's sprite or text at the alpha of another sprite or text
// (times `alpha`), so a part added to a screen fades with it without a tween
// of its own: a stop of every tween cannot strand it half-faded. It follows
// from the frame after the source changes.
class FadeWith : public Component {
 public:
  Ref<SpriteRenderer> sprite;  // the source: this sprite,
  Ref<TextMesh> text;          // or this text
  float alpha = 1;             // the follower's alpha when the source's is 1

  void Update() override { Follow(); }
  void Follow();

 private:
  SpriteRenderer* ownSprite_ = nullptr;
  TextMesh* ownText_ = nullptr;
  bool looked_ = false;
};

// A button that looks pressed while a touch that went down on it stays on
// it: `face` shrinks, and springs back on the release or when the touch
// slides off. Only the look: what the touch control runs, and when, is
// unchanged.
class PressedLook : public Component {
 public:
  ObjectRef face;
  float pressedScale = 0.93f;

  bool pressed() const { return shown_; }
  void Update() override;

 private:
  bool armed_ = false;  // the touch went down on this button
  bool shown_ = false;
  Vector3 rest_{1, 1, 1};
};

// Fill and content colours of one kind of button.
struct ButtonLook {
  Color fill, border, content;  // content: the caption and the icon
  float borderWidth = 0;        // world units
};

enum class IconPlace { Above, Left, Alone };

struct ButtonSpec {
  std::string name;  // the touch control's object, found by tools by this name
  Vector3 at;        // centre, in the parent's frame
  Vector3 size;      // the button's face
  float radius = 0;  // corners; half the smaller side makes a pill or a circle
  ButtonLook look;
  bool hasIcon = false;
  Icon icon = Icon::Play;
  IconPlace place = IconPlace::Left;
  float iconSize = 0;  // line height of the glyph
  std::string caption;
  float captionSize = 0;  // line height; the caption shrinks or wraps to fit
  int captionLines = 2;   // it wraps onto at most this many lines
  // Parts start transparent (a screen fades them in) or at full alpha.
  bool hidden = true;
  // The icon always fades with the background; the caption too when set
  // (else the screen fades it itself).
  bool captionFollows = true;
};

// A button's objects: root (collider, touch control, pressed look) → face
// (what shrinks) → background sprite → icon and caption texts.
struct ButtonParts {
  GameObject* root = nullptr;
  GameObject* face = nullptr;
  SpriteRenderer* background = nullptr;
  TextMesh* icon = nullptr;
  TextMesh* caption = nullptr;
  TouchControl* control = nullptr;
};

// The kit bound to a style, the fonts it names and the plane a screen is
// built on: `screenHeight` is the height of the view on that plane, in world
// units, which turns the style's fractions into sizes.
class Kit {
 public:
  Kit(const Style& style, float screenHeight);
  const Style& style() const { return style_; }
  float Units(float fractionOfScreenHeight) const { return fractionOfScreenHeight * height_; }
  // The style's button kinds: the one the screen wants pressed, the others,
  // and the gold one that offers something.
  ButtonLook Primary() const;
  ButtonLook Secondary() const;
  ButtonLook Accent() const;
  const Font& displayFont() const { return *display_; }
  const Font& uiFont() const { return *ui_; }
  const Font& iconFont() const { return *icons_; }

  // A plain-colour rounded rectangle.
  SpriteRenderer& Panel(GameObject& parent, std::string name, Vector3 at, Vector3 size, Color fill,
                        float radius, int order = 0) const;
  // An icon glyph, `size` tall. Not a label: the language's font switch
  // must leave it alone.
  TextMesh& IconGlyph(GameObject& parent, std::string name, Vector3 at, Icon icon, float size,
                      Color color) const;
  // A label in the UI face (Text's tag included) that fits `maxWidth`,
  // wrapping onto at most `lines` lines and shrinking beyond that.
  TextMesh& Caption(GameObject& parent, std::string name, Vector3 at, float size, std::string text,
                    Color color, float maxWidth, int lines = 2) const;
  // A view-filling dimmer at `at`, behind what is built in front of it,
  // at the style's scrim alpha times the alpha of `fadeWith`.
  SpriteRenderer& Scrim(GameObject& parent, std::string name, Vector3 at,
                        SpriteRenderer& fadeWith) const;
  // A button as in ButtonSpec; its collider lies on `layer`, `thickness`
  // deep, and a completed press runs `press`.
  ButtonParts Button(GameObject& parent, const ButtonSpec& spec, uint32_t layer, float thickness,
                     std::function<void()> press) const;

 private:
  Style style_;
  float height_;
  const Font *display_, *ui_, *icons_;
};

}  // namespace engine::ui

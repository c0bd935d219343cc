/*
 * Builds styled screen parts on top of the plain builders and keeps them in step with touch and
 * fading. Kit reads colours and fractions from its Style and creates the objects; two components
 * then work per frame. FadeWith copies a source's alpha onto its own object, and PressedLook
 * scales a button's face while a touch holds it. Kit::Button ties these together: the collider
 * sits on a root that keeps its size, and the visible parts hang below a face that shrinks.
 */
#include "engine/ui/kit.h"

#include <algorithm>
#include <list>

#include "engine/engine.h"

namespace engine::ui {

const Font& NamedFont(const std::string& name) {
  // Callers keep the address of the returned font, so growing the container must not relocate its
  // elements, as a vector would.
  static std::list<Font> fonts;  // a list: the fonts never move
  for (const Font& font : fonts) {
    if (font.name == name) return font;
  }
  return fonts.emplace_back(Font{name});
}

// The sprite wins if both sources are set; with neither, the object's own alpha is left alone. A
// source at 0.5 with `alpha` 0.6 gives 0.3.
void FadeWith::Follow() {
  float a;
  if (sprite) {
    a = sprite->color.a;
  } else if (text) {
    a = text->color.a;
  } else {
    return;
  }
  a *= alpha;
  // The lookup happens once, on the first call that has a source, so a sprite or text added to
  // this object later is not picked up.
  if (!looked_) {
    ownSprite_ = gameObject().GetComponent<SpriteRenderer>();
    ownText_ = gameObject().GetComponent<TextMesh>();
    looked_ = true;
  }
  if (ownSprite_) ownSprite_->color.a = a;
  if (ownText_) ownText_->color.a = a;
}

// A touch arms the button only if it goes down on it. Sliding off ends the pressed look but leaves
// it armed, so sliding back shows it again; a touch that began elsewhere never does.
void PressedLook::Update() {
  Engine& e = engine();
  const Input& input = e.input();
  auto onThis = [&] {
    const TouchControl* hit = e.touchControls().HitTest(e, input.pointerPosition());
    return hit && &hit->gameObject() == &gameObject();
  };
  if (input.GetPointerDown()) armed_ = onThis();
  if (!input.GetPointer() || input.GetPointerUp()) armed_ = false;
  const bool pressed = armed_ && onThis();
  if (pressed == shown_ || !face) return;
  // Taken at the moment of pressing, before the face shrinks, so a scale set by other code
  // meanwhile is what the release restores. The early return above keeps an already shrunk scale
  // from being stored.
  if (pressed) rest_ = face->transform().localScale();
  face->transform().SetLocalScale(pressed ? rest_ * pressedScale : rest_);
  shown_ = pressed;
}

// The fonts live in NamedFont's list rather than in the Kit, so the pointers stay good in a copy
// of it.
Kit::Kit(const Style& style, float screenHeight)
    : style_(style),
      height_(screenHeight),
      display_(&NamedFont(style.displayFont)),
      ui_(&NamedFont(style.uiFont)),
      icons_(&NamedFont(style.iconFont)) {}

ButtonLook Kit::Primary() const {
  return {style_.primary, style_.primary, style_.textOnPrimary, 0};
}

ButtonLook Kit::Secondary() const {
  return {style_.panel, style_.border, style_.text, Units(style_.borderWidth)};
}

ButtonLook Kit::Accent() const { return {style_.accent, style_.accent, style_.textOnAccent, 0}; }

SpriteRenderer& Kit::Panel(GameObject& parent, std::string name, Vector3 at, Vector3 size,
                           Color fill, float radius, int order) const {
  SpriteRenderer& panel = Sprite(parent, std::move(name), at, size, {}, fill, order);
  // A radius beyond half the smaller side is cut to it: a 2 by 0.5 panel asked for 1 gets 0.25, a
  // pill.
  panel.cornerRadius = std::min(radius, std::min(size.x, size.y) / 2);
  return panel;
}

TextMesh& Kit::IconGlyph(GameObject& parent, std::string name, Vector3 at, Icon icon, float size,
                         Color color) const {
  // The renderer centres an icon's em square on the line, as it does text.
  GameObject& o = Node(parent, std::move(name), at);
  auto& glyph = o.AddComponent<TextMesh>();
  glyph.text = IconText(icon);
  glyph.font = icons_;
  glyph.color = color;
  glyph.characterSize = size;
  glyph.outlineColor[3] = 0;  // an icon is a shape on its button, not a label on the world
  return glyph;
}

TextMesh& Kit::Caption(GameObject& parent, std::string name, Vector3 at, float size,
                       std::string text, Color color, float maxWidth, int lines) const {
  TextMesh& caption = Text(parent, std::move(name), at, size, std::move(text), color);
  caption.font = ui_;
  caption.maxWidth = maxWidth;
  // A line count of 0 or less still leaves room for one line, without wrapping.
  caption.maxHeight = size * static_cast<float>(std::max(lines, 1));
  caption.wrap = lines > 1;
  return caption;
}

SpriteRenderer& Kit::Scrim(GameObject& parent, std::string name, Vector3 at,
                           SpriteRenderer& fadeWith) const {
  // Far wider and taller than any view of the plane it sits on.
  const float cover = 50 * std::max(at.z, 1.0f);
  // The style's alpha moves into the follower and the sprite starts at 0, so the dimmer stays
  // unseen until FadeWith first runs.
  Color colour = style_.scrim;
  const float alpha = colour.a;
  colour.a = 0;
  SpriteRenderer& scrim = Sprite(parent, std::move(name), at, {cover, cover, 0}, {}, colour);
  auto& follow = scrim.gameObject().AddComponent<FadeWith>();
  follow.sprite = &fadeWith;
  follow.alpha = alpha;
  return scrim;
}

// Builds from the root down, since each part is parented to the one before. `icon` and `caption`
// stay null in the result when the spec has none.
ButtonParts Kit::Button(GameObject& parent, const ButtonSpec& spec, uint32_t layer, float thickness,
                        std::function<void()> press) const {
  ButtonParts parts;
  parts.root = &Node(parent, spec.name, spec.at);
  // Qualified because inside Kit the plain name Button means this method.
  parts.control =
      &ui::Button(*parts.root, spec.size, layer, thickness, spec.name, std::move(press));
  // A separate child takes the shrinking, so the collider on the root keeps its full size and a
  // touch near the edge does not slip off as the face gets smaller.
  parts.face = &Node(*parts.root, "Face");
  parts.root->AddComponent<PressedLook>().face = parts.face;

  // Only the alpha is cleared; the colour itself stays, ready for a fade-in.
  auto hide = [&](Color c) {
    if (spec.hidden) c.a = 0;
    return c;
  };
  parts.background = &Panel(*parts.face, spec.name + "Background", {}, spec.size,
                            hide(spec.look.fill), spec.radius);
  parts.background->borderWidth = spec.look.borderWidth;
  parts.background->borderColor = spec.look.border;

  // Content sits just in front of the background, inset by a padding.
  const float w = spec.size.x, h = spec.size.y;
  const float pad = std::min(w, h) * 0.18f;
  const float iconSize = spec.iconSize > 0 ? spec.iconSize : h * 0.5f;
  const float front = -0.005f;
  Vector3 iconAt{0, 0, front}, captionAt{0, 0, front};
  float captionWidth = w - 2 * pad;
  if (spec.hasIcon) {
    switch (spec.place) {
      case IconPlace::Left: {
        // For a 2 by 1 button with default icon size, pad is 0.18 and the icon 0.5, so its centre
        // is at -0.57. The caption then spans -0.212 to 0.82: centre 0.304, width 1.032.
        iconAt.x = -w / 2 + pad + iconSize / 2;
        const float left = iconAt.x + iconSize / 2 + pad * 0.6f;
        const float right = w / 2 - pad;
        captionAt.x = (left + right) / 2;
        captionWidth = right - left;
        break;
      }
      case IconPlace::Above: {
        // Without a caption its size and the gap are 0, which leaves the icon centred. With an
        // icon of 0.5 and a caption of 0.2 the block is 0.73 tall, putting the icon at 0.115 and
        // the caption at -0.265.
        const float captionSize = spec.caption.empty() ? 0 : spec.captionSize;
        const float gap = captionSize * 0.15f;
        const float block = iconSize + gap + captionSize;
        iconAt.y = block / 2 - iconSize / 2;
        captionAt.y = -block / 2 + captionSize / 2;
        break;
      }
      case IconPlace::Alone:
        break;
    }
    parts.icon = &IconGlyph(parts.background->gameObject(), "Icon", iconAt, spec.icon, iconSize,
                            hide(spec.look.content));
    auto& follow = parts.icon->gameObject().AddComponent<FadeWith>();
    follow.sprite = parts.background;
  }
  if (!spec.caption.empty()) {
    parts.caption =
        &Caption(parts.background->gameObject(), "Caption", captionAt, spec.captionSize,
                 spec.caption, hide(spec.look.content), captionWidth, spec.captionLines);
    // Left out when the screen fades the caption itself, because the follower would overwrite that
    // alpha on every update.
    if (spec.captionFollows) {
      parts.caption->gameObject().AddComponent<FadeWith>().sprite = parts.background;
    }
  }
  return parts;
}

}  // namespace engine::ui

/*
 * Draws a scene in one pass over sorted lists: opaque meshes, their outlines, the backdrop, then
 * blended meshes, sprites, texts and particles. Render works out the camera's matrices and fog
 * first, because Collect sorts by view depth and the draw methods read those members. Meshes are
 * drawn one by one, while the rest goes through a shared quad batch that is flushed after each
 * object. GL state such as blending, culling, depth writes and the scissor carries over from step
 * to step, so the order of the steps matters. With a target of its own, the picture reaches the
 * screen only through Present.
 */
#include "backends/gl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/gl/matrices.h"
#include "engine/engine.h"
#include "engine/render/particles.h"
#include "engine/scene/game_object.h"

namespace backends::gl {

namespace {

using engine::Color;
using engine::Matrix4;
using engine::Vector3;

// Such a mesh is blended and sorted far to near. One without a material counts as opaque here, but
// Collect drops it before asking.
bool IsTransparent(const engine::MeshRenderer& r) {
  return r.material && r.material->color.a < 0.999f;
}

bool Visible(const engine::Component& c) {
  return c.enabled() && c.gameObject().activeInHierarchy();
}

// Blended with no alpha, a draw leaves every pixel as it was (its outline
// and border take the fill's alpha too): nothing to draw, and on a software
// rasteriser no program to build for it yet. Fades start there, the first
// frame's menu among them.
bool Clear(const engine::Color& color) { return color.a <= 0; }

}  // namespace

Renderer::Renderer() = default;
// Deletes GL objects, so the context must still be current when an initialised renderer goes away.
Renderer::~Renderer() { Shutdown(); }

// Succeeds even when no font loads, but not without a GL ES 3 context or the programs. The ready
// flag is set last, so after a failure Render and Shutdown return early; that is why the programs
// are destroyed here on the way out.
bool Renderer::Init(const std::string& assetDir, const std::vector<FontFile>& fonts, LogFn log,
                    std::string& error) {
  log_ = std::move(log);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strstr(version, "OpenGL ES 3") == nullptr) {
    error = std::string("this GPU driver offers no OpenGL ES 3.0 (it reports \"") +
            (version ? version : "nothing") + "\")";
    return false;
  }
  if (!programs_.Create(log_, error)) {
    programs_.Destroy();
    return false;
  }
  meshes_.Create();
  quads_.Create();
  textures_.Create(assetDir, log_);
  AddFonts(fonts);  // the atlas's texture comes with the first text drawn
  if (atlas_.empty()) log_("font: no font could be loaded; text is not drawn");
  // Room made ahead, so that a usual frame's lists grow without allocating.
  opaque_.reserve(256);
  transparent_.reserve(256);
  fontIndex_.reserve(8);
  ready_ = true;
  return true;
}

// The variants must match what DrawMesh works out: an untextured ball gives kLitSphere, while
// outlines and flat quads give kLitUnlit | kLitTextured.
void Renderer::PrepareFirstFrame() {
  programs_.Prepare({kLitSphere, kLitUnlit | kLitTextured}, {QuadKind::Backdrop});
}

void Renderer::PrepareMenu() {
  programs_.Prepare({}, {QuadKind::Sprite, QuadKind::Text, QuadKind::Shape});
}

// Does nothing unless Init succeeded, and nothing the second time, so the destructor may follow an
// explicit call.
void Renderer::Shutdown() {
  if (!ready_) return;
  DestroyOwnTarget();
  meshes_.Destroy();
  atlas_.DestroyTexture();
  textures_.Destroy();
  quads_.Destroy();
  programs_.Destroy();
  ready_ = false;
}

// The log is set first because AddFonts reports through it.
void Renderer::ReadFonts(const std::vector<FontFile>& fonts, LogFn log) {
  log_ = std::move(log);
  AddFonts(fonts);
}

// A source that fails is logged and skipped, and the others still load. The list's order counts:
// the first one added becomes index 0, which FontIndex also gives for a missing or unknown font.
void Renderer::AddFonts(const std::vector<FontFile>& fonts) {
  for (const FontFile& font : fonts) {
    std::string why;
    if (atlas_.AddFont(font.name, font.path, font.face, font.language, why)) continue;
    if (font.orPath.empty()) {
      log_("font: " + why);
      continue;
    }
    log_("font: " + why + "; using " + font.orPath);
    if (!atlas_.AddFont(font.name, font.orPath, font.orFace, font.language, why))
      log_("font: " + why);
  }
  fontIndex_.clear();  // a name unknown so far may be known now
}

// Looks the font up by address in a short list before searching by name. An unknown name is
// remembered as index 0 too, so its message is logged once and not every frame, until AddFonts
// clears the list.
int Renderer::FontIndex(const engine::Font* font) {
  if (!font) return 0;
  for (const auto& [known, index] : fontIndex_) {
    if (known == font) return index;
  }
  int index = atlas_.Find(font->name);
  if (index < 0) {
    if (!atlas_.empty())
      log_("font: none is named \"" + font->name + "\"; its texts use the first");
    index = 0;
  }
  fontIndex_.emplace_back(font, index);
  return index;
}

// Needs this frame's view matrix, as depth is the z of an object's position in view space, growing
// away from the camera. Clearing the lists keeps their storage for the next frame.
void Renderer::Collect(const engine::Renderables& lists) {
  opaque_.clear();
  transparent_.clear();
  auto depthOf = [&](const engine::Component& c) {
    return view_.TransformPoint(c.transform().position()).z;
  };
  for (const engine::MeshRenderer* mesh : lists.meshes()) {
    // DrawMesh uses the material without checking it, so a mesh that has none must be stopped
    // here.
    if (!mesh->material || Clear(mesh->material->color) || !Visible(*mesh)) continue;
    (IsTransparent(*mesh) ? transparent_ : opaque_)
        .push_back({DrawKind::Mesh, mesh, 0, depthOf(*mesh)});
  }
  for (const engine::SpriteRenderer* sprite : lists.sprites()) {
    if (!Clear(sprite->color) && Visible(*sprite))
      transparent_.push_back({DrawKind::Sprite, sprite, sprite->sortingOrder, depthOf(*sprite)});
  }
  for (const engine::TextMesh* text : lists.texts()) {
    if (!text->text.empty() && !Clear(text->color) && Visible(*text)) {
      transparent_.push_back({DrawKind::Text, text, text->sortingOrder, depthOf(*text)});
    }
  }
  for (const engine::ParticleBurst* burst : lists.particles()) {
    if (!burst->finished() && !Clear(burst->color) && Visible(*burst)) {
      transparent_.push_back({DrawKind::Particles, burst, 0, depthOf(*burst)});
    }
  }
  // Opaque near to far, so what is hidden fails the depth test before it is
  // shaded; the picture does not depend on their order.
  for (size_t i = 0; i < opaque_.size(); ++i) opaque_[i].sequence = static_cast<int>(i);
  // std::sort may reorder equals, so the sequence number settles ties by list position; without
  // it, objects at one depth could swap places between frames.
  std::sort(opaque_.begin(), opaque_.end(), [](const Draw& a, const Draw& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.sequence < b.sequence;
  });
  // Transparent by order (an overlay above the HUD), then far to near.
  // (std::stable_sort would take a heap buffer every frame.)
  for (size_t i = 0; i < transparent_.size(); ++i) transparent_[i].sequence = static_cast<int>(i);
  // Order wins over depth: with (order 0, depth 5), (order 10, depth 50) and (order 0, depth 20),
  // the drawing goes 20, 5, 50. Blended meshes and particles have order 0, so a sprite or text
  // with a negative order comes before them.
  std::sort(transparent_.begin(), transparent_.end(), [](const Draw& a, const Draw& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.sequence < b.sequence;
  });
}

// Without a camera it only clears the target to a default colour. The counts and the record are
// reset before the early return, so a skipped frame reports nothing drawn instead of the last
// frame's numbers.
void Renderer::Render(const engine::Scene& scene, const engine::Camera* camera, int width,
                      int height) {
  counts_ = {};
  // UseLit compares this number with each program's own to set the per-frame uniforms once.
  ++frame_;
  if (record_) {
    record_->draws.clear();
    record_->vertices.clear();
  }
  if (!ready_ || width <= 0 || height <= 0) return;  // minimised: nothing to draw into
  programs_.AskSettled();
  width_ = width;
  height_ = height;
  if (ownTarget_) BindOwnTarget();
  glViewport(0, 0, width, height);
  const Color bg = camera ? camera->background : Color{0.1f, 0.1f, 0.12f, 1};
  glClearColor(bg.r, bg.g, bg.b, 1);
  // glClear obeys the depth mask, so with writes off the old depths would stay and hide the new
  // frame.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) return;

  const engine::Transform& ct = camera->transform();
  cameraPos_ = ct.position();
  view_ = ct.worldToLocal();
  const Matrix4 cameraToWorld = view_.InverseAffine();
  // Normalised, so that a scaled camera does not change the size of sprites and particles facing
  // it.
  cameraRight_ = cameraToWorld.Column(0).Normalized();
  cameraUp_ = cameraToWorld.Column(1).Normalized();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  // Keeps the projection's divisor, far minus near, above zero: clips of 0 and 0 become 0.01 and
  // 0.11.
  const float nearZ = std::max(camera->nearClip, 0.01f);
  const float farZ = std::max(camera->farClip, nearZ + 0.1f);
  viewProj_ = Multiply(Perspective(camera->fieldOfView, aspect, nearZ, farZ), view_);
  // The fog takes the backdrop's own two colours, so far blocks can fade into what is drawn behind
  // them.
  fogBottom_ = BackdropColor(bg, false);
  fogTop_ = BackdropColor(bg, true);
  fogNear_ = 14;
  fogFar_ = std::min(farZ, 75.0f);

  // Set before any text is drawn, since it decides which font a missing glyph comes from. It may
  // read font files now, and their errors are fetched and logged once.
  atlas_.SetLanguage(scene.engine().localization().currentLanguage());
  if (std::string late = atlas_.TakeLateErrors(); !late.empty()) log_("font: " + late);
  Collect(scene.engine().renderables());

  glEnable(GL_DEPTH_TEST);
  // The backdrop lies at depth 1, equal to the cleared depth; a strict less-than would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (const Draw& d : opaque_) {
    Clip(d.component);
    DrawMesh(*static_cast<const engine::MeshRenderer*>(d.component), false);
  }
  // Outlines: the back faces of a slightly grown copy, so only the rim
  // around each block shows.
  glCullFace(GL_FRONT);
  for (const Draw& d : opaque_) {
    Clip(d.component);
    DrawMesh(*static_cast<const engine::MeshRenderer*>(d.component), true);
  }
  glCullFace(GL_BACK);
  // The backdrop behind everything, only where no block is: at the far
  // plane, under the depth test.
  DrawBackdrop(bg);

  // Transparent things over the depth of the opaque ones.
  glEnable(GL_BLEND);
  // Alpha has factors of its own so that an opaque target stays opaque: drawing alpha 0.5 over 1
  // gives 0.5 + 1 × 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended things are still hidden by opaque ones but write no depth, so they cannot cut holes in
  // each other; the sorted order alone layers them.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (const Draw& d : transparent_) {
    ++counts_.transparent;
    Clip(d.component);
    switch (d.kind) {
      case DrawKind::Mesh:
        DrawMesh(*static_cast<const engine::MeshRenderer*>(d.component), false);
        break;
      case DrawKind::Sprite:
        DrawSprite(*static_cast<const engine::SpriteRenderer*>(d.component));
        break;
      case DrawKind::Text:
        DrawText(*static_cast<const engine::TextMesh*>(d.component));
        break;
      case DrawKind::Particles:
        DrawParticles(*static_cast<const engine::ParticleBurst*>(d.component));
        break;
    }
  }
  // The next frame's glClear would obey a scissor left on, and clear only that rectangle.
  Clip(nullptr);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Binds the renderer's own framebuffer, making it anew when there is none or the size has changed.
// It runs before the clear, so that the clear lands in this target.
void Renderer::BindOwnTarget() {
  if (!ownFramebuffer_ || ownWidth_ != width_ || ownHeight_ != height_) {
    DestroyOwnTarget();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // The driver's limit caps the samples asked for. Colour and depth take the same number, as a
    // framebuffer with differing counts is incomplete.
    const int samples = std::clamp(ownSamples_, 0, static_cast<int>(most));
    glGenFramebuffers(1, &ownFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, ownFramebuffer_);
    glGenRenderbuffers(1, &ownColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, ownColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, ownColor_);
    glGenRenderbuffers(1, &ownDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, ownDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_,
                                     height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, ownDepth_);
    ownWidth_ = width_;
    ownHeight_ = height_;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, ownFramebuffer_);
}

void Renderer::DestroyOwnTarget() {
  if (ownFramebuffer_) glDeleteFramebuffers(1, &ownFramebuffer_);
  if (ownColor_) glDeleteRenderbuffers(1, &ownColor_);
  if (ownDepth_) glDeleteRenderbuffers(1, &ownDepth_);
  // Zero names and sizes make the next BindOwnTarget build everything again, and a repeated call
  // delete nothing.
  ownFramebuffer_ = ownColor_ = ownDepth_ = 0;
  ownWidth_ = ownHeight_ = 0;
}

// Copies the finished picture to the default framebuffer, merging its samples. Call it after all
// drawing, overlay text included, because the target's contents are given up afterwards.
void Renderer::Present() {
  if (!ready_ || !ownFramebuffer_) return;
  Clip(nullptr);  // a scissor would cut the resolve too
  glBindFramebuffer(GL_READ_FRAMEBUFFER, ownFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // GL ES allows a multisampled source only when both rectangles are the same, so this cannot
  // scale.
  glBlitFramebuffer(0, 0, ownWidth_, ownHeight_, 0, 0, ownWidth_, ownHeight_, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  // Kept for nothing: a tiled GPU need not write the samples back.
  const GLenum gone[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, gone);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Limits drawing to the screen rectangle around the component's clip corners, or lifts the limit
// for null or an inactive clip. The cast is unchecked, so a component passed here must be a
// Renderable. Called before each object, since the scissor of the one before would otherwise still
// apply.
void Renderer::Clip(const engine::Component* component) {
  const auto* renderable = static_cast<const engine::Renderable*>(component);
  if (!renderable || !renderable->clip.active) {
    if (scissored_) glDisable(GL_SCISSOR_TEST);
    scissored_ = false;
    return;
  }
  // Inside out at first, so that the first corner sets all four bounds.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vector3& p : renderable->clip.corners) {
    const Matrix4& m = viewProj_;
    const float w = m.m[0][3] * p.x + m.m[1][3] * p.y + m.m[2][3] * p.z + m.m[3][3];
    // Dividing by a w near zero or below would throw the corner far off or mirror it. The huge
    // bounds set instead are clamped to the whole target below.
    if (w <= 1e-6f) {  // a corner behind the camera: no sensible cut, draw it whole
      x0 = y0 = -1e30f;
      x1 = y1 = 1e30f;
      break;
    }
    const float x = (m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0]) / w;
    const float y = (m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1]) / w;
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  // Maps -1..1 to pixels: 0.5 on a target 800 wide gives 0.75 × 800 = 600. Clamping comes before
  // rounding, so the huge bounds still fit an int. A clip wholly off one side has both its edges
  // clamped to the same pixel, and its empty scissor shows nothing.
  const auto pixel = [](float ndc, int size) {
    return static_cast<int>(std::lround(std::clamp((ndc * 0.5f + 0.5f) * static_cast<float>(size),
                                                   0.0f, static_cast<float>(size))));
  };
  const int left = pixel(x0, width_), bottom = pixel(y0, height_);
  glScissor(left, bottom, pixel(x1, width_) - left, pixel(y1, height_) - bottom);
  if (!scissored_) glEnable(GL_SCISSOR_TEST);
  scissored_ = true;
}

// The camera's colour as a soft vertical gradient: lighter above, darker
// below, so the empty space around the track has depth.
Color Renderer::BackdropColor(Color bg, bool top) {
  // A background of (0.5, 0.5, 0.5) gives (0.675, 0.62, 0.69) at the top and (0.3, 0.3, 0.35) at
  // the bottom.
  return top ? Color{bg.r * 1.15f + 0.10f, bg.g * 1.1f + 0.07f, bg.b * 1.1f + 0.14f, 1}
             : Color{bg.r * 0.6f, bg.g * 0.6f, bg.b * 0.7f, 1};
}

namespace {
void SetRow(GLint location, const std::array<float, 4>& row) {
  glUniform4f(location, row[0], row[1], row[2], row[3]);
}
}  // namespace

// Makes a lit program current and returns it, or null when it has no GL program, and then the
// caller draws nothing. Uniforms stay with their program, so those shared by the whole frame are
// set on its first use in the frame; the camera and fog must therefore be final before the first
// mesh.
const Program* Renderer::UseLit(int variant) {
  Program& lit = programs_.Lit(variant);
  if (!lit.id) return nullptr;
  glUseProgram(lit.id);
  if (lit.frame != frame_) {
    lit.frame = frame_;
    const Vector3 light = Vector3{0.35f, 0.85f, -0.4f}.Normalized();
    glUniform3f(lit.lightDir, light.x, light.y, light.z);
    glUniform3f(lit.fogColor, fogBottom_.r, fogBottom_.g, fogBottom_.b);
    glUniform3f(lit.fogTop, fogTop_.r, fogTop_.g, fogTop_.b);
    // The pixel's clip y and w, from its eye-relative position.
    SetRow(lit.clipY, RowFromEye(viewProj_, 1, cameraPos_));
    // Clip y divided by clip w is the pixel's height on the screen, -1 at the bottom and 1 at the
    // top.
    SetRow(lit.clipW, RowFromEye(viewProj_, 3, cameraPos_));
    glUniform2f(lit.fogRange, fogNear_, fogFar_);
    glUniform3f(lit.camPos, cameraPos_.x, cameraPos_.y, cameraPos_.z);
    glUniform1f(lit.specular, 0.35f);
  }
  return &lit;
}

// Ends a batch in either case, drawn or dropped, so that the next object starts with none of this
// one's quads. The outline colour also serves as a shape's border colour.
void Renderer::FlushQuads(QuadKind kind, const Matrix4& viewProj, GLuint texture, Color outline) {
  // Off screen (a counter sliding in): no draw, and no program built for it yet.
  if (quads_.OffScreen(viewProj)) {
    quads_.Drop();
    return;
  }
  // Recorded before the flush, which empties the batch.
  if (record_ && quads_.vertexCount() > 0) {
    FrameRecord::Draw d;
    d.kind = FrameRecord::kQuads;
    d.what = static_cast<int>(kind);
    d.blend = kind != QuadKind::Backdrop;
    // The record holds 9 floats a vertex: after one earlier quad it has 36, so this draw starts at
    // vertex 4.
    d.firstVertex = static_cast<int>(record_->vertices.size() / 9);
    d.vertexCount = quads_.vertexCount();
    std::memcpy(d.mvp, &viewProj.m[0][0], sizeof d.mvp);
    record_->vertices.insert(record_->vertices.end(), quads_.data(),
                             quads_.data() + static_cast<size_t>(d.vertexCount) * 9);
    record_->draws.push_back(d);
  }
  quads_.Flush(programs_.Quad(kind), viewProj, texture, outline);
}

// Leaves culling and depth writes off, which suits the blended pass that follows; an opaque draw
// placed after it would have to turn them on again.
void Renderer::DrawBackdrop(Color bg) {
  const Color top = BackdropColor(bg, true), bottom = BackdropColor(bg, false);
  // The last outline's scissor may still be on and would cut the backdrop.
  Clip(nullptr);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  // Given in clip space, so drawn with no transform.
  const Vector3 corners[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const Color colors[4] = {bottom, bottom, top, top};
  quads_.Add(corners, uv, colors);
  FlushQuads(QuadKind::Backdrop, Matrix4{}, 0, {});
}

// Draws one mesh, or its outline as a grown copy in the outline colour. The caller sets culling,
// blending and the scissor beforehand, and the material must not be null. An outline without a
// positive width or a colour is neither drawn nor counted.
void Renderer::DrawMesh(const engine::MeshRenderer& r, bool outline) {
  const engine::Material& mat = *r.material;
  Matrix4 model = r.transform().localToWorld();
  Color color = mat.color;
  if (outline) {
    const float width = mat.GetFloat("_Outline");
    if (width <= 0 || !mat.HasColor("_OutlineColor")) return;
    // Grow each axis by the outline width in world units, whatever the
    // object's scale, so long and short blocks get the same rim.
    Vector3 grow;
    float* g[3] = {&grow.x, &grow.y, &grow.z};
    for (int axis = 0; axis < 3; ++axis) {
      // The meshes are one unit across, so a column's length is the object's size along that axis.
      // With a width of 0.05, a size of 2 grows by 2.1 / 2 = 1.05 and a size of 0.5 by 0.6 / 0.5 =
      // 1.2, each gaining 0.05 a side. A flattened axis keeps its size, avoiding a division by
      // zero.
      const float extent = model.Column(axis).Length();
      *g[axis] = extent > 1e-6f ? (extent + 2 * width) / extent : 1;
    }
    // Multiplied on the right, the growth applies along the object's own axes, before its
    // rotation.
    model = Multiply(model, ScaleMatrix(grow));
    color = mat.GetColor("_OutlineColor");
    ++counts_.outlines;
  } else {
    ++counts_.meshes;
  }
  // Flat quads (the shadow) and outlines take no light; only the ball shines.
  // Whatever is unlit is textured, an outline with plain white: one program
  // for both, one fewer to build for the first frame.
  const bool unlit = outline || r.mesh == engine::MeshKind::Quad;
  const bool ownTexture = !outline && mat.mainTexture != nullptr;
  const bool textured = ownTexture || unlit;
  // Being unlit rules out the sphere bit, so the ball's outline shares the program of the other
  // outlines. A plain lit box gives 0, a textured one kLitTextured.
  const int variant = (textured ? kLitTextured : 0) | (unlit ? kLitUnlit : 0) |
                      (!unlit && r.mesh == engine::MeshKind::Sphere ? kLitSphere : 0);
  const Program* lit = UseLit(variant);
  if (!lit) return;
  const Matrix4 mvp = Multiply(viewProj_, model);
  glUniformMatrix4fv(lit->mvp, 1, GL_FALSE, &mvp.m[0][0]);
  glUniformMatrix4fv(lit->model, 1, GL_FALSE, &model.m[0][0]);
  if (unlit && ownTexture) {
    // The pixel's place on the quad, from its eye-relative position (plain
    // white, an outline needs none).
    const Matrix4 toLocal = model.InverseAffine();
    SetRow(lit->localX, RowFromEye(toLocal, 0, cameraPos_));
    SetRow(lit->localY, RowFromEye(toLocal, 1, cameraPos_));
  }
  if (variant & kLitSphere) {
    float sphere[9];
    SphereNormalMatrix(model, sphere);
    glUniformMatrix3fv(lit->sphere, 1, GL_FALSE, sphere);
    // The centre is given relative to the camera, like the eye-relative positions the other
    // uniforms work with.
    glUniform3f(lit->centre, model.m[3][0] - cameraPos_.x, model.m[3][1] - cameraPos_.y,
                model.m[3][2] - cameraPos_.z);
  }
  glUniform4f(lit->color, color.r, color.g, color.b, color.a);
  if (textured) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D,
                  ownTexture ? textures_.Get(mat.mainTexture->name) : textures_.white());
  }
  if (record_) {
    FrameRecord::Draw d;
    d.kind = FrameRecord::kMesh;
    d.what = static_cast<int>(r.mesh);
    d.variant = variant;
    d.blend = color.a < 0.999f;
    d.cullFront = outline;
    std::memcpy(d.mvp, &mvp.m[0][0], sizeof d.mvp);
    std::memcpy(d.model, &model.m[0][0], sizeof d.model);
    std::memcpy(d.color, &color.r, sizeof d.color);
    record_->draws.push_back(d);
  }
  const GpuMesh& mesh = meshes_.Get(r.mesh);
  glBindVertexArray(mesh.vao);
  // The null pointer is an offset of 0 into the index buffer that the vertex array holds. The
  // index type must match the 16-bit indices the meshes are built with.
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
}

void Renderer::DrawText(const engine::TextMesh& t) {
  // Outline channels are stored as 0 to 255: 51 becomes 0.2.
  const Color outline{t.outlineColor[0] / 255.0f, t.outlineColor[1] / 255.0f,
                      t.outlineColor[2] / 255.0f, t.outlineColor[3] / 255.0f};
  const TextBox box{t.characterSize, t.maxWidth, t.maxHeight, t.wrap};
  counts_.glyphs +=
      quads_.AddText(atlas_, FontIndex(t.font), t.text, t.transform().localToWorld(), box, t.color);
  // Not asked for the atlas off screen: the first frame's texts slide in.
  FlushQuads(QuadKind::Text, viewProj_, quads_.OffScreen(viewProj_) ? 0 : atlas_.texture(),
             outline);
}

// Draws one sprite as a batch of its own, plain or, with a corner radius or a border, as a shape.
void Renderer::DrawSprite(const engine::SpriteRenderer& s) {
  const Matrix4 toWorld = s.transform().localToWorld();
  Vector3 c[4];
  if (s.faceCamera) {
    // Its own position and scale, the view's axes.
    const Vector3 at = toWorld.TransformPoint({});
    // The column's length is the object's scale, so only its rotation is dropped. A size of 2 at
    // scale 3 reaches 3 units to each side of the centre.
    const Vector3 right = cameraRight_ * (s.size.x * toWorld.Column(0).Length() / 2);
    const Vector3 up = cameraUp_ * (s.size.y * toWorld.Column(1).Length() / 2);
    c[0] = at - right - up;
    c[1] = at + right - up;
    c[2] = at + right + up;
    c[3] = at - right + up;
  } else {
    const Matrix4 quad = Multiply(toWorld, ScaleMatrix({s.size.x, s.size.y, 1}));
    c[0] = quad.TransformPoint({-0.5f, -0.5f, 0});
    c[1] = quad.TransformPoint({0.5f, -0.5f, 0});
    c[2] = quad.TransformPoint({0.5f, 0.5f, 0});
    c[3] = quad.TransformPoint({-0.5f, 0.5f, 0});
  }
  // The lower corners take v = 1 and the upper ones v = 0, which puts the texture's first row at
  // the sprite's top.
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  quads_.Add(c, uv, s.color);
  const bool shaped = s.cornerRadius > 0 || s.borderWidth > 0;
  // Skipped off screen, so that a hidden shape does not ask for its program.
  if (shaped && !quads_.OffScreen(viewProj_)) {
    const Program& shape = programs_.Quad(QuadKind::Shape);
    if (shape.id) {
      glUseProgram(shape.id);
      // Half sizes, radius and border are in the sprite's own units, before the object's scale.
      // The uniform keeps the last sprite's values, so it must be set for each shape ahead of its
      // flush.
      glUniform4f(shape.shape, std::abs(s.size.x) / 2, std::abs(s.size.y) / 2,
                  std::max(s.cornerRadius, 0.0f), std::max(s.borderWidth, 0.0f));
    }
  }
  FlushQuads(shaped ? QuadKind::Shape : QuadKind::Sprite, viewProj_, textures_.Get(s.sprite),
             shaped ? s.borderColor : Color{});
}

// Puts a burst's squares into one batch, so the whole burst costs one draw. The object's rotation
// turns the offsets, but its scale is not applied.
void Renderer::DrawParticles(const engine::ParticleBurst& p) {
  const engine::Transform& t = p.transform();
  const Vector3 origin = t.position();
  const engine::Quaternion rotation = t.rotation();
  // Squares facing the camera.
  const Vector3 right = cameraRight_, up = cameraUp_;
  for (int i = 0; i < p.count; ++i) {
    float life = 0;
    const Vector3 at = origin + rotation * p.Offset(i, life);
    const float fade = std::clamp(1 - life, 0.0f, 1.0f);
    // Particles shrink to 30% of their size as they fade: at a life of 0.25 the fade is 0.75, the
    // side 0.3 + 0.7 × 0.75 = 0.825 of full size, and the alpha is scaled by 0.75.
    const float half = p.size * (0.3f + 0.7f * fade) / 2;
    const Vector3 corners[4] = {at - right * half - up * half, at + right * half - up * half,
                                at + right * half + up * half, at - right * half + up * half};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A full batch refuses the quad, and the rest of the burst is left out of this frame.
    if (!quads_.Add(corners, uv, {p.color.r, p.color.g, p.color.b, p.color.a * fade})) break;
    ++counts_.particles;
  }
  FlushQuads(QuadKind::Sprite, viewProj_, textures_.softCircle(), {});
}

// Draws text in the default font over the finished picture, centred on x, y in pixels from the
// bottom-left corner. It measures the current viewport, so call it after Render has set one, and
// before Present when the renderer has its own target.
void Renderer::DrawOverlayText(std::string_view text, float x, float y, float pixelHeight,
                               Color color, Color outline) {
  if (!ready_) return;
  GLint vp[4] = {};
  glGetIntegerv(GL_VIEWPORT, vp);
  if (vp[2] <= 0 || vp[3] <= 0) return;
  Matrix4 at;
  at.m[3][0] = x;
  at.m[3][1] = y;
  // The depths left by the scene would otherwise hide parts of the text. The test goes back on and
  // blending off at the end, as Render leaves them.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // A toast wraps within most of the screen's width.
  quads_.AddText(atlas_, 0, text, at, {pixelHeight, static_cast<float>(vp[2]) * 0.9f, 0, true},
                 color);
  FlushQuads(QuadKind::Text, Ortho(static_cast<float>(vp[2]), static_cast<float>(vp[3])),
             atlas_.texture(), outline);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace backends::gl

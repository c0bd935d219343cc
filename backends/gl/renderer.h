// Draws the scene's render data with OpenGL ES 3.0. Each frame it walks the
// engine's lists of drawables, sorts what is visible into opaque meshes
// (lit, then their outlines as inverted hulls) and transparent things
// (meshes, sprites, text and particles: by sorting order, then back to
// front), and draws them; nothing in the engine knows it exists. Its lists
// are kept between frames, so a frame allocates nothing once the glyphs it
// shows are in the atlas.
//
// The passes live here; the shaders, the texture cache and the quad batch
// each have a file of their own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/gl/font_atlas.h"
#include "backends/gl/gl.h"
#include "backends/gl/meshes.h"
#include "backends/gl/quad_batch.h"
#include "backends/gl/shaders.h"
#include "backends/gl/textures.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/render_data.h"
#include "engine/render/renderables.h"
#include "engine/scene/scene.h"

namespace engine {
class ParticleBurst;
}

namespace backends::gl {

struct RenderCounts {
  int meshes = 0, outlines = 0, transparent = 0, glyphs = 0, particles = 0;
};

// What one frame drew, in order, for tools that draw the same geometry
// another way (bench/baselines/gl): each mesh with its matrices and colour,
// each batch of quads with its vertices (x, y, z, u, v, r, g, b, a).
struct FrameRecord {
  enum Kind : int { kMesh, kQuads };
  struct Draw {
    Kind kind = kMesh;
    int what = 0;     // the engine::MeshKind, or the QuadKind
    int variant = 0;  // a mesh's lit variant (kLit* bits)
    bool blend = false, cullFront = false;
    int firstVertex = 0, vertexCount = 0;  // quads, in `vertices`
    float mvp[16] = {}, model[16] = {}, color[4] = {};
  };
  std::vector<Draw> draws;
  std::vector<float> vertices;
};

// A font file and the name its texts know it by (engine::Font::name): a
// baked atlas (".atlas") or a font file, `face` of a collection. A font
// with a language (the localization's name) is that language's own: texts
// take the glyphs their font lacks from it only in that language. Where
// the file cannot be used, the next one (`orPath`'s face `orFace`) is.
struct FontFile {
  std::string name;
  std::string path;
  int face = 0;
  std::string language = {};
  std::string orPath = {};
  int orFace = 0;
};

class Renderer {
 public:
  using LogFn = std::function<void(std::string_view)>;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL context. The first font that loads is the one of
  // texts without a font, and every font falls back on the others for
  // glyphs it lacks (a missing file is logged and skipped; with none, text
  // is not drawn). Returns false with `error` set only when nothing can be
  // drawn at all.
  bool Init(const std::string& assetDir, const std::vector<FontFile>& fonts, LogFn log,
            std::string& error);
  // Fonts read and decoded before Init, as Init's are, with no GL context:
  // it may run on another thread while the window opens, as long as
  // nothing else uses the renderer until it returns. Init uploads them.
  void ReadFonts(const std::vector<FontFile>& fonts, LogFn log);
  // More fonts after Init (a language's own, fetched later), as Init's.
  void AddFonts(const std::vector<FontFile>& fonts);
  // Images that are not on disk yet (the web's), as Textures' are.
  void SetTextureFetch(Textures::FetchFn fetch) { textures_.SetFetch(std::move(fetch)); }
  void TextureArrived(const std::string& name) { textures_.Arrived(name); }
  void Shutdown();

  // One frame into the current framebuffer of `width` × `height` pixels.
  void Render(const engine::Scene& scene, const engine::Camera* camera, int width, int height);
  // Screen-space text over the scene (toasts): centred at (x, y) pixels
  // from the bottom-left, `pixelHeight` tall. Call after Render.
  void DrawOverlayText(std::string_view text, float x, float y, float pixelHeight,
                       engine::Color color, engine::Color outline);

  const RenderCounts& counts() const { return counts_; }
  // Starts linking the programs the menu's first frame draws with (the
  // backdrop, the ball, the flat and textured unlit quads), asked before the
  // first frame that draws after the driver has linked them, for a front
  // end whose driver links beside the start's other work.
  void PrepareFirstFrame();
  // Draws into a buffer of its own with a depth buffer, `samples` a pixel
  // (0: one), resolved into the window's by Present; without it, into the
  // window's, which then needs a depth buffer. A browser makes a context
  // with a plain buffer (no depth, no samples) several times faster, and
  // the game's first frame waits for that context.
  void SetOwnTarget(int samples) {
    ownTarget_ = true;
    ownSamples_ = samples;
  }
  // Ends the frame's drawing into the renderer's own buffer: resolves it
  // into the window's, where what is drawn after (overlay text) goes. Call
  // after Render and before the frame is read back or shown.
  void Present();
  // Whether every program started so far is linked and asked (see
  // Programs::AskSettled), without waiting for a link.
  bool ProgramsReady() { return programs_.AskSettled(); }
  // Starts, the same way, the rest of the programs the menu draws with (its
  // sprites, texts and panels).
  void PrepareMenu();
  // False: a frame never waits for a link (see Programs::SetWaitForLinks).
  void SetWaitForLinks(bool wait) { programs_.SetWaitForLinks(wait); }
  // Programs linked so far (they are linked as frames first need them).
  int programsLinked() const { return programs_.linked(); }
  // Each frame drawn from now on is kept in `into` (null: no longer); it
  // allocates, so it is for tools only.
  void Record(FrameRecord* into) { record_ = into; }

 private:
  enum class DrawKind { Mesh, Sprite, Text, Particles };
  struct Draw {
    DrawKind kind;
    const engine::Component* component;
    int order;         // sorting order: higher draws later
    float depth;       // view-space distance, for sorting
    int sequence = 0;  // place in the lists, for a stable sort that needs no buffer
  };

  void Collect(const engine::Renderables& lists);
  static engine::Color BackdropColor(engine::Color background, bool top);
  void DrawBackdrop(engine::Color background);
  // The lit program of a variant with this frame's light and fog; null
  // when it could not be built.
  const Program* UseLit(int variant);
  // Draws the quads added so far with the program of `kind`.
  void FlushQuads(QuadKind kind, const engine::Matrix4& viewProj, GLuint texture,
                  engine::Color outline);
  void DrawMesh(const engine::MeshRenderer& r, bool outline);
  void DrawSprite(const engine::SpriteRenderer& s);
  void DrawText(const engine::TextMesh& t);
  void DrawParticles(const engine::ParticleBurst& p);
  int FontIndex(const engine::Font* font);
  // Cuts the next draw to its renderable's clip frame (a scissor around the
  // frame's corners on screen), or lifts the cut.
  void Clip(const engine::Component* component);
  // Binds the own multisampled buffer at the frame's size, made (again) as needed.
  void BindOwnTarget();
  void DestroyOwnTarget();

  LogFn log_;
  Meshes meshes_;
  Textures textures_;
  QuadBatch quads_;
  FontAtlas atlas_;
  Programs programs_;
  FrameRecord* record_ = nullptr;
  int frame_ = 0;
  std::vector<std::pair<const engine::Font*, int>> fontIndex_;  // seen so far
  std::vector<Draw> opaque_, transparent_;
  engine::Matrix4 view_, viewProj_;
  engine::Vector3 cameraPos_, cameraRight_, cameraUp_;
  engine::Color fogBottom_, fogTop_;  // the backdrop's foot and top
  float fogNear_ = 20, fogFar_ = 80;
  RenderCounts counts_;
  int width_ = 0, height_ = 0;
  bool scissored_ = false;
  bool ready_ = false;
  bool ownTarget_ = false;
  int ownSamples_ = 0;
  GLuint ownFramebuffer_ = 0, ownColor_ = 0, ownDepth_ = 0;
  int ownWidth_ = 0, ownHeight_ = 0;
};

}  // namespace backends::gl

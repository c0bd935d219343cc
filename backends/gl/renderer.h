// Draws the scene's render data with OpenGL ES 3.0. Each frame it walks the
// active components once, sorts what it found into opaque meshes (lit, then
// their outlines as inverted hulls) and transparent things (meshes, sprites,
// text and particles, back to front), and draws them; nothing in the engine
// knows it exists. Lists are kept between frames so a frame allocates
// nothing once the glyphs it shows are in the atlas.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/gl/font_atlas.h"
#include "backends/gl/gl.h"
#include "backends/gl/meshes.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/render_data.h"
#include "engine/scene/scene.h"

namespace engine {
class ParticleBurst;
}

namespace backends::gl {

struct RenderCounts {
  int meshes = 0, outlines = 0, transparent = 0, glyphs = 0, particles = 0;
};

class Renderer {
 public:
  using LogFn = std::function<void(std::string_view)>;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL context. `fontFiles` are tried in order (a missing
  // one is logged and skipped; with none, text is not drawn). Returns false
  // with `error` set only when nothing can be drawn at all.
  bool Init(const std::string& assetDir, const std::vector<std::string>& fontFiles, LogFn log,
            std::string& error);
  void Shutdown();

  // One frame into the current framebuffer of `width` × `height` pixels.
  void Render(const engine::Scene& scene, const engine::Camera* camera, int width, int height);
  // Screen-space text over the scene (toasts): centred at (x, y) pixels
  // from the bottom-left, `pixelHeight` tall. Call after Render.
  void DrawOverlayText(std::string_view text, float x, float y, float pixelHeight,
                       engine::Color color, engine::Color outline);

  const RenderCounts& counts() const { return counts_; }

 private:
  struct Program {
    GLuint id = 0;
    GLint mvp = -1, model = -1, normalMat = -1, color = -1, tex = -1, useTex = -1, lightDir = -1,
          fogColor = -1, fogRange = -1, camPos = -1, unlit = -1, outline = -1, mode = -1,
          specular = -1;
  };
  struct Vertex2 {
    float x, y, z, u, v, r, g, b, a;
  };
  enum class DrawKind { Mesh, Sprite, Text, Particles };
  struct Draw {
    DrawKind kind;
    const engine::Component* component;
    float depth;  // view-space distance, for sorting
  };

  bool BuildPrograms(std::string& error);
  GLuint TextureFor(const std::string& name);
  static engine::Color BackdropColor(engine::Color background, bool top);
  void DrawBackdrop(engine::Color background);
  void DrawMesh(const engine::MeshRenderer& r, bool outline);
  void DrawSprite(const engine::SpriteRenderer& s);
  void DrawText(const engine::TextMesh& t);
  void DrawParticles(const engine::ParticleBurst& p);
  // Appends a text's quads in the object's plane (its local x right, y up).
  void AppendText(std::string_view text, const engine::Matrix4& toWorld, float lineHeight,
                  engine::Color color);
  void FlushQuads(GLuint texture, int mode, engine::Color outline);

  LogFn log_;
  std::string assetDir_;
  Meshes meshes_;
  FontAtlas atlas_;
  Program lit_, quads_;
  GLuint quadVao_ = 0, quadVbo_ = 0, quadIbo_ = 0;
  std::vector<Vertex2> quadVertices_;
  std::unordered_map<std::string, GLuint> textures_;
  GLuint white_ = 0;
  std::vector<Draw> opaque_, transparent_;
  engine::Matrix4 view_, viewProj_;
  engine::Vector3 cameraPos_;
  engine::Color fog_;
  float fogNear_ = 20, fogFar_ = 80;
  RenderCounts counts_;
  bool ready_ = false;
};

}  // namespace backends::gl

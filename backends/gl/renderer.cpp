#include "backends/gl/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/render/particles.h"
#include "engine/scene/game_object.h"

namespace backends::gl {

namespace {

using engine::Color;
using engine::Matrix4;
using engine::Vector3;

constexpr int kMaxQuads = 4096;  // per batch; more are drawn in several

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
void main() {
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Lambert plus a sky/ground ambient so every face of a block gets its own
// shade, a small highlight for the ball, and fog into the background so the
// track fades into the distance instead of ending.
const char* kLitFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uUseTex;
uniform vec3 uLightDir;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCamPos;
uniform float uUnlit;
uniform float uSpecular;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
out vec4 oColor;
void main() {
  vec4 base = uColor;
  if (uUseTex > 0.5) base *= texture(uTex, vUv);
  vec3 c = base.rgb;
  if (uUnlit < 0.5) {
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCamPos - vWorld);
    float diffuse = max(dot(n, uLightDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    c = c * (0.42 + 0.18 * sky + 0.55 * diffuse);
    vec3 h = normalize(uLightDir + v);
    c += uSpecular * pow(max(dot(n, h), 0.0), 48.0);
  }
  float fog = clamp((length(vWorld - uCamPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  oColor = vec4(mix(c, uFogColor, fog * fog), base.a);
}
)";

const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Mode 0: texture times colour. Mode 1: distance-field text; the outline is
// the band between two thresholds of the distance.
const char* kQuadFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
uniform int uMode;
uniform vec4 uOutlineColor;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  if (uMode == 0) {
    oColor = texture(uTex, vUv) * vColor;
    return;
  }
  float d = texture(uTex, vUv).r;
  float w = max(fwidth(d) * 0.7, 0.01);
  float fill = smoothstep(0.5 - w, 0.5 + w, d);
  float edge = 0.5 - 0.16;
  float outline = uOutlineColor.a > 0.0 ? smoothstep(edge - w, edge + w, d) : fill;
  vec4 c = mix(vec4(uOutlineColor.rgb, vColor.a), vColor, fill);
  c.a *= outline * mix(uOutlineColor.a, 1.0, fill);
  if (c.a < 0.004) discard;
  oColor = c;
}
)";

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[k][row] * b.m[c][k];
      r.m[c][row] = s;
    }
  }
  return r;
}

// Left-handed view space (+z forward) to clip space, depth -1..1.
Matrix4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
  Matrix4 p;
  const float f = 1.0f / std::tan(std::clamp(fovYDegrees, 1.0f, 179.0f) * engine::kDegToRad / 2);
  p.m[0][0] = f / aspect;
  p.m[1][1] = f;
  p.m[2][2] = (farZ + nearZ) / (farZ - nearZ);
  p.m[2][3] = 1;
  p.m[3][2] = -2 * farZ * nearZ / (farZ - nearZ);
  p.m[3][3] = 0;
  return p;
}

Matrix4 Ortho(float width, float height) {
  Matrix4 p;
  p.m[0][0] = 2 / width;
  p.m[1][1] = 2 / height;
  p.m[2][2] = -1;
  p.m[3][0] = -1;
  p.m[3][1] = -1;
  return p;
}

Matrix4 ScaleMatrix(Vector3 s) {
  Matrix4 m;
  m.m[0][0] = s.x;
  m.m[1][1] = s.y;
  m.m[2][2] = s.z;
  return m;
}

// Inverse transpose of the upper 3×3, so normals stay normal under
// non-uniform scale (the blocks are long flat boxes).
void NormalMatrix(const Matrix4& model, float out[9]) {
  const Matrix4 inv = model.InverseAffine();
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[r][c];
  }
}

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("a shader does not compile on this GPU: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("a shader program does not link on this GPU: ") + log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

GLuint MakeTexture(int w, int h, const unsigned char* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// A white disc fading out towards its rim: the ball's shadow and the sparks.
GLuint MakeSoftCircle() {
  constexpr int kSize = 64;
  std::vector<unsigned char> px(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp((1 - r) / 0.45f, 0.0f, 1.0f);
      unsigned char* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<unsigned char>(a * a * (3 - 2 * a) * 255);
    }
  }
  return MakeTexture(kSize, kSize, px.data());
}

// Sprites that are text until their art exists, by asset name.
const char* BuiltinSpriteText(const std::string& sprite) {
  if (sprite == "plus_one") return "+1";
  return nullptr;
}

bool IsTransparent(const engine::MeshRenderer& r) {
  return r.material && r.material->color.a < 0.999f;
}

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() { Shutdown(); }

bool Renderer::BuildPrograms(std::string& error) {
  auto locate = [](Program& p) {
    p.mvp = glGetUniformLocation(p.id, "uMvp");
    p.model = glGetUniformLocation(p.id, "uModel");
    p.normalMat = glGetUniformLocation(p.id, "uNormalMat");
    p.color = glGetUniformLocation(p.id, "uColor");
    p.tex = glGetUniformLocation(p.id, "uTex");
    p.useTex = glGetUniformLocation(p.id, "uUseTex");
    p.lightDir = glGetUniformLocation(p.id, "uLightDir");
    p.fogColor = glGetUniformLocation(p.id, "uFogColor");
    p.fogRange = glGetUniformLocation(p.id, "uFogRange");
    p.camPos = glGetUniformLocation(p.id, "uCamPos");
    p.unlit = glGetUniformLocation(p.id, "uUnlit");
    p.specular = glGetUniformLocation(p.id, "uSpecular");
    p.outline = glGetUniformLocation(p.id, "uOutlineColor");
    p.mode = glGetUniformLocation(p.id, "uMode");
  };
  lit_.id = Link(kLitVertex, kLitFragment, error);
  if (!lit_.id) return false;
  locate(lit_);
  quads_.id = Link(kQuadVertex, kQuadFragment, error);
  if (!quads_.id) return false;
  locate(quads_);
  return true;
}

bool Renderer::Init(const std::string& assetDir, const std::vector<std::string>& fontFiles,
                    LogFn log, std::string& error) {
  log_ = std::move(log);
  assetDir_ = assetDir;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strstr(version, "OpenGL ES 3") == nullptr) {
    error = std::string("this GPU driver offers no OpenGL ES 3.0 (it reports \"") +
            (version ? version : "nothing") + "\")";
    return false;
  }
  if (!BuildPrograms(error)) return false;
  meshes_.Create();

  glGenVertexArrays(1, &quadVao_);
  glBindVertexArray(quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, kMaxQuads * 4 * sizeof(Vertex2), nullptr, GL_STREAM_DRAW);
  std::vector<unsigned short> indices;
  indices.reserve(kMaxQuads * 6);
  for (int q = 0; q < kMaxQuads; ++q) {
    const auto b = static_cast<unsigned short>(q * 4);
    indices.insert(indices.end(), {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2), b,
                                   static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3)});
  }
  glGenBuffers(1, &quadIbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)),
               indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex2));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
  glBindVertexArray(0);
  quadVertices_.reserve(kMaxQuads * 4);

  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white);
  textures_["soft_circle"] = MakeSoftCircle();

  for (const std::string& file : fontFiles) {
    std::string why;
    if (!atlas_.AddFont(file, why)) log_("font: " + why);
  }
  if (atlas_.empty()) log_("font: no font could be loaded; text is not drawn");
  atlas_.CreateTexture();
  opaque_.reserve(256);
  transparent_.reserve(256);
  ready_ = true;
  return true;
}

void Renderer::Shutdown() {
  if (!ready_) return;
  meshes_.Destroy();
  atlas_.DestroyTexture();
  for (auto& [name, t] : textures_) {
    if (t != white_) glDeleteTextures(1, &t);
  }
  textures_.clear();
  glDeleteTextures(1, &white_);
  glDeleteBuffers(1, &quadVbo_);
  glDeleteBuffers(1, &quadIbo_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteProgram(lit_.id);
  glDeleteProgram(quads_.id);
  ready_ = false;
}

GLuint Renderer::TextureFor(const std::string& name) {
  if (name.empty()) return white_;
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  GLuint t = white_;
  const std::string path = assetDir_ + "/textures/" + name + ".png";
  int w = 0, h = 0, n = 0;
  if (unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4)) {
    t = MakeTexture(w, h, px);
    stbi_image_free(px);
  } else {
    log_("texture: no image " + path + "; drawn in its plain colour");
  }
  textures_[name] = t;
  return t;
}

void Renderer::Render(const engine::Scene& scene, const engine::Camera* camera, int width,
                      int height) {
  counts_ = {};
  if (!ready_ || width <= 0 || height <= 0) return;  // minimised: nothing to draw into
  glViewport(0, 0, width, height);
  const Color bg = camera ? camera->background : Color{0.1f, 0.1f, 0.12f, 1};
  glClearColor(bg.r, bg.g, bg.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera) return;

  DrawBackdrop(bg);

  const engine::Transform& ct = camera->transform();
  cameraPos_ = ct.position();
  view_ = ct.worldToLocal();
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float nearZ = std::max(camera->nearClip, 0.01f);
  const float farZ = std::max(camera->farClip, nearZ + 0.1f);
  viewProj_ = Multiply(Perspective(camera->fieldOfView, aspect, nearZ, farZ), view_);
  fog_ = Lerp(BackdropColor(bg, false), BackdropColor(bg, true), 0.55f);  // the backdrop where the tube vanishes
  fogNear_ = 14;
  fogFar_ = std::min(farZ, 75.0f);

  opaque_.clear();
  transparent_.clear();
  auto depthOf = [&](const engine::Component& c) {
    return view_.TransformPoint(c.transform().position()).z;
  };
  scene.ForEachActiveComponent([&](engine::Component& c) {
    if (!c.enabled()) return;
    if (auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&c)) {
      if (!mesh->material) return;
      (IsTransparent(*mesh) ? transparent_ : opaque_).push_back({DrawKind::Mesh, mesh, depthOf(c)});
    } else if (auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(&c)) {
      transparent_.push_back({DrawKind::Sprite, sprite, depthOf(c)});
    } else if (auto* text = dynamic_cast<const engine::TextMesh*>(&c)) {
      if (!text->text.empty()) transparent_.push_back({DrawKind::Text, text, depthOf(c)});
    } else if (auto* burst = dynamic_cast<const engine::ParticleBurst*>(&c)) {
      if (!burst->finished()) transparent_.push_back({DrawKind::Particles, burst, depthOf(c)});
    }
  });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glUseProgram(lit_.id);
  const Vector3 light = Vector3{0.35f, 0.85f, -0.4f}.Normalized();
  glUniform3f(lit_.lightDir, light.x, light.y, light.z);
  glUniform3f(lit_.fogColor, fog_.r, fog_.g, fog_.b);
  glUniform2f(lit_.fogRange, fogNear_, fogFar_);
  glUniform3f(lit_.camPos, cameraPos_.x, cameraPos_.y, cameraPos_.z);
  glUniform1i(lit_.tex, 0);
  for (const Draw& d : opaque_) DrawMesh(*static_cast<const engine::MeshRenderer*>(d.component), false);
  // Outlines: the back faces of a slightly grown copy, so only the rim
  // around each block shows.
  glCullFace(GL_FRONT);
  for (const Draw& d : opaque_) DrawMesh(*static_cast<const engine::MeshRenderer*>(d.component), true);
  glCullFace(GL_BACK);

  // Transparent things, far to near, over the depth of the opaque ones.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (const Draw& d : transparent_) {
    ++counts_.transparent;
    switch (d.kind) {
      case DrawKind::Mesh:
        glUseProgram(lit_.id);
        DrawMesh(*static_cast<const engine::MeshRenderer*>(d.component), false);
        break;
      case DrawKind::Sprite: DrawSprite(*static_cast<const engine::SpriteRenderer*>(d.component)); break;
      case DrawKind::Text: DrawText(*static_cast<const engine::TextMesh*>(d.component)); break;
      case DrawKind::Particles:
        DrawParticles(*static_cast<const engine::ParticleBurst*>(d.component));
        break;
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// The camera's colour as a soft vertical gradient: lighter above, darker
// below, so the empty space around the track has depth.
Color Renderer::BackdropColor(Color bg, bool top) {
  return top ? Color{bg.r * 1.15f + 0.10f, bg.g * 1.1f + 0.07f, bg.b * 1.1f + 0.14f, 1}
             : Color{bg.r * 0.6f, bg.g * 0.6f, bg.b * 0.7f, 1};
}

void Renderer::DrawBackdrop(Color bg) {
  const Color top = BackdropColor(bg, true), bottom = BackdropColor(bg, false);
  const Matrix4 saved = viewProj_;
  viewProj_ = Matrix4{};  // the quad is given in clip space
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  const Vertex2 v[4] = {{-1, -1, 0, 0, 0, bottom.r, bottom.g, bottom.b, 1},
                        {1, -1, 0, 1, 0, bottom.r, bottom.g, bottom.b, 1},
                        {1, 1, 0, 1, 1, top.r, top.g, top.b, 1},
                        {-1, 1, 0, 0, 1, top.r, top.g, top.b, 1}};
  quadVertices_.insert(quadVertices_.end(), v, v + 4);
  FlushQuads(white_, 0, {});
  viewProj_ = saved;
}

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
      const float extent = model.Column(axis).Length();
      *g[axis] = extent > 1e-6f ? (extent + 2 * width) / extent : 1;
    }
    model = Multiply(model, ScaleMatrix(grow));
    color = mat.GetColor("_OutlineColor");
    ++counts_.outlines;
  } else {
    ++counts_.meshes;
  }
  const Matrix4 mvp = Multiply(viewProj_, model);
  float normal[9];
  NormalMatrix(model, normal);
  glUniformMatrix4fv(lit_.mvp, 1, GL_FALSE, &mvp.m[0][0]);
  glUniformMatrix4fv(lit_.model, 1, GL_FALSE, &model.m[0][0]);
  glUniformMatrix3fv(lit_.normalMat, 1, GL_FALSE, normal);
  glUniform4f(lit_.color, color.r, color.g, color.b, color.a);
  const bool textured = !outline && mat.mainTexture != nullptr;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textured ? TextureFor(mat.mainTexture->name) : white_);
  glUniform1f(lit_.useTex, textured ? 1.0f : 0.0f);
  // Flat quads (the shadow) and outlines take no light.
  glUniform1f(lit_.unlit, outline || r.mesh == engine::MeshKind::Quad ? 1.0f : 0.0f);
  glUniform1f(lit_.specular, r.mesh == engine::MeshKind::Sphere ? 0.35f : 0.0f);
  const GpuMesh& mesh = meshes_.Get(r.mesh);
  glBindVertexArray(mesh.vao);
  glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
  glBindVertexArray(0);
}

void Renderer::AppendText(std::string_view text, const Matrix4& toWorld, float lineHeight,
                          Color color) {
  if (atlas_.empty() || lineHeight <= 0) return;
  const float k = lineHeight / atlas_.lineHeight();  // em units to local units
  int lines = 1;
  for (char ch : text) lines += ch == '\n';
  float baseline = static_cast<float>(lines) * lineHeight / 2 - atlas_.ascent() * k;
  size_t lineStart = 0;
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    float x = -atlas_.Measure(line) * k / 2;
    for (size_t i = 0; i < line.size();) {
      const Glyph& g = atlas_.Get(FontAtlas::NextCodepoint(line, i));
      if (g.visible) {
        if (quadVertices_.size() + 4 > kMaxQuads * 4) return;
        const Vector3 corners[4] = {
            toWorld.TransformPoint({x + g.x0 * k, baseline + g.y0 * k, 0}),
            toWorld.TransformPoint({x + g.x1 * k, baseline + g.y0 * k, 0}),
            toWorld.TransformPoint({x + g.x1 * k, baseline + g.y1 * k, 0}),
            toWorld.TransformPoint({x + g.x0 * k, baseline + g.y1 * k, 0})};
        const float uv[4][2] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
        for (int c = 0; c < 4; ++c) {
          quadVertices_.push_back({corners[c].x, corners[c].y, corners[c].z, uv[c][0], uv[c][1],
                                   color.r, color.g, color.b, color.a});
        }
        ++counts_.glyphs;
      }
      x += g.advance * k;
    }
    baseline -= lineHeight;
    lineStart = lineEnd + 1;
  }
}

void Renderer::FlushQuads(GLuint texture, int mode, Color outline) {
  if (quadVertices_.empty()) return;
  glUseProgram(quads_.id);
  glUniformMatrix4fv(quads_.mvp, 1, GL_FALSE, &viewProj_.m[0][0]);
  glUniform1i(quads_.tex, 0);
  glUniform1i(quads_.mode, mode);
  glUniform4f(quads_.outline, outline.r, outline.g, outline.b, outline.a);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(quadVertices_.size() * sizeof(Vertex2)),
                  quadVertices_.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadVertices_.size() / 4 * 6), GL_UNSIGNED_SHORT,
                 nullptr);
  glBindVertexArray(0);
  quadVertices_.clear();
}

void Renderer::DrawText(const engine::TextMesh& t) {
  const Color outline{t.outlineColor[0] / 255.0f, t.outlineColor[1] / 255.0f,
                      t.outlineColor[2] / 255.0f, t.outlineColor[3] / 255.0f};
  AppendText(t.text, t.transform().localToWorld(), t.characterSize, t.color);
  FlushQuads(atlas_.texture(), 1, outline);
}

void Renderer::DrawSprite(const engine::SpriteRenderer& s) {
  const Matrix4 toWorld = Multiply(s.transform().localToWorld(), ScaleMatrix({s.size.x, s.size.y, 1}));
  if (const char* text = BuiltinSpriteText(s.sprite)) {
    AppendText(text, s.transform().localToWorld(), s.size.y, s.color);
    FlushQuads(atlas_.texture(), 1, {0.1f, 0.1f, 0.2f, 0.8f * s.color.a});
    return;
  }
  const Vector3 c[4] = {toWorld.TransformPoint({-0.5f, -0.5f, 0}), toWorld.TransformPoint({0.5f, -0.5f, 0}),
                        toWorld.TransformPoint({0.5f, 0.5f, 0}), toWorld.TransformPoint({-0.5f, 0.5f, 0})};
  const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    quadVertices_.push_back({c[i].x, c[i].y, c[i].z, uv[i][0], uv[i][1], s.color.r, s.color.g,
                             s.color.b, s.color.a});
  }
  FlushQuads(TextureFor(s.sprite), 0, {});
}

void Renderer::DrawParticles(const engine::ParticleBurst& p) {
  const engine::Transform& t = p.transform();
  const Vector3 origin = t.position();
  const engine::Quaternion rotation = t.rotation();
  // Camera-facing squares: the camera's own right and up axes.
  const Vector3 right = view_.InverseAffine().Column(0).Normalized();
  const Vector3 up = view_.InverseAffine().Column(1).Normalized();
  for (int i = 0; i < p.count && quadVertices_.size() + 4 <= kMaxQuads * 4; ++i) {
    float life = 0;
    const Vector3 at = origin + rotation * p.Offset(i, life);
    const float fade = std::clamp(1 - life, 0.0f, 1.0f);
    const float half = p.size * (0.3f + 0.7f * fade) / 2;
    const Vector3 corners[4] = {at - right * half - up * half, at + right * half - up * half,
                                at + right * half + up * half, at - right * half + up * half};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int c = 0; c < 4; ++c) {
      quadVertices_.push_back({corners[c].x, corners[c].y, corners[c].z, uv[c][0], uv[c][1], p.color.r,
                               p.color.g, p.color.b, p.color.a * fade});
    }
    ++counts_.particles;
  }
  FlushQuads(textures_["soft_circle"], 0, {});
}

void Renderer::DrawOverlayText(std::string_view text, float x, float y, float pixelHeight,
                               Color color, Color outline) {
  if (!ready_) return;
  GLint vp[4] = {};
  glGetIntegerv(GL_VIEWPORT, vp);
  if (vp[2] <= 0 || vp[3] <= 0) return;
  const Matrix4 saved = viewProj_;
  viewProj_ = Ortho(static_cast<float>(vp[2]), static_cast<float>(vp[3]));
  Matrix4 at;
  at.m[3][0] = x;
  at.m[3][1] = y;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  AppendText(text, at, pixelHeight, color);
  FlushQuads(atlas_.texture(), 1, outline);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  viewProj_ = saved;
}

}  // namespace backends::gl

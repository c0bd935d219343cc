#include "backends/gl/shaders.h"

#include <utility>
#include <vector>

namespace backends::gl {

namespace {

// Every mesh program passes on its position relative to the eye, and
// (only the textured lit variant) its texture coordinates; the rest is
// worked out per pixel from the position. Small numbers however far the
// track has run, so a face's normal can be taken from how they change
// across a pixel.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform vec3 uCamPos;
out vec3 vFromEye;
#if defined(TEXTURED) && !defined(UNLIT)
out vec2 vUv;
#endif
void main() {
  vFromEye = (uModel * vec4(aPos, 1.0)).xyz - uCamPos;
#if defined(TEXTURED) && !defined(UNLIT)
  vUv = aUv;
#endif
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Lambert plus a sky/ground ambient so every face of a block gets its own
// shade, a small highlight for the ball, and fog into the background so the
// track fades into the distance instead of ending. The fog takes the
// backdrop's colour behind the pixel (a vertical gradient), so what fades
// out vanishes into it rather than showing as a darker shape. A variant's
// defines (TEXTURED, SPHERE, UNLIT; UNLIT is always textured) go in front
// of it.
//
// The first frame's programs (the blocks, the ball, the outlines and the
// shadow here, and the backdrop) each read one vec3 and nothing else, not
// even the pixel's window position: a software rasteriser builds a
// triangle set-up for each different set of inputs, uncached and 2-3 ms
// each, and this way builds one.
const char* kLitFragment = R"(
precision mediump float;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uLightDir;
uniform vec3 uFogColor;
uniform vec3 uFogTop;
uniform vec2 uFogRange;
uniform float uSpecular;
// The view's rows giving a point's clip y and w from its offset from the
// eye: the backdrop's row behind the pixel.
uniform highp vec4 uClipY;
uniform highp vec4 uClipW;
in highp vec3 vFromEye;
#ifdef UNLIT
// A flat quad's texture coordinates are its own x and y (each -0.5 to
// 0.5): the rows of the map from an eye-relative point back to the quad.
uniform highp vec4 uLocalX;
uniform highp vec4 uLocalY;
#endif
#ifdef SPHERE
// Its normal points from its centre (eye-relative); uSphere folds in its
// scale, so a squashed ball shades as the ellipsoid it is.
uniform highp vec3 uCentre;
uniform highp mat3 uSphere;
#endif
#if defined(TEXTURED) && !defined(UNLIT)
in vec2 vUv;
#endif
out vec4 oColor;
void main() {
  highp vec4 p = vec4(vFromEye, 1.0);
  vec4 base = uColor;
#ifdef UNLIT
  base *= texture(uTex, vec2(dot(uLocalX, p), dot(uLocalY, p)) + 0.5);
#elif defined(TEXTURED)
  base *= texture(uTex, vUv);
#endif
  vec3 c = base.rgb;
#ifndef UNLIT
#ifdef SPHERE
  vec3 n = normalize(uSphere * (vFromEye - uCentre));
#else
  // Flat faces: the normal of the plane the pixel and its neighbours lie
  // in, turned to the eye (the sign of a derivative differs between GPUs
  // and targets). In highp: the cross product of two pixel-sized steps is
  // far below mediump's smallest number.
  highp vec3 across = cross(dFdx(vFromEye), dFdy(vFromEye));
  vec3 n = normalize(dot(across, vFromEye) > 0.0 ? -across : across);
#endif
  float diffuse = max(dot(n, uLightDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  c = c * (0.42 + 0.18 * sky + 0.55 * diffuse);
#ifdef SPHERE
  vec3 h = normalize(uLightDir - normalize(vFromEye));
  c += uSpecular * pow(max(dot(n, h), 0.0), 48.0);
#endif
#endif
  float fog = clamp((length(vFromEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
  float row = clamp(0.5 + 0.5 * dot(uClipY, p) / dot(uClipW, p), 0.0, 1.0);
  vec3 backdrop = mix(uFogColor, uFogTop, row);
  oColor = vec4(mix(c, backdrop, fog * fog), base.a);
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

// Each kind's fragment shader. Shape: a rounded rectangle, its signed
// distance computed here, so its corners stay sharp at any size; the border
// is the band inside the edge, and it fades with the fill's alpha. Text: the
// outline is the band between two thresholds of the distance.
const char* kQuadFragments[kQuadKinds] = {
    // The backdrop: its vertices' colours. Their alpha, always 1, is not
    // read: one vec3 in, as the mesh programs (see there).
    R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vec4(vColor.rgb, 1.0); }
)",
    R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)",
    R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform vec4 uOutlineColor;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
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
)",
    R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform vec4 uOutlineColor;
uniform vec4 uShape;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  vec2 halfSize = uShape.xy;
  vec2 p = (vUv - 0.5) * 2.0 * halfSize;
  float r = min(uShape.z, min(halfSize.x, halfSize.y));
  vec2 q = abs(p) - halfSize + r;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  float aa = max(fwidth(d), 1e-6);
  float cover = clamp(0.5 - d / aa, 0.0, 1.0);
  vec4 fill = texture(uTex, vUv) * vColor;
  vec4 c = fill;
  if (uShape.w > 0.0) {
    float inside = clamp(0.5 - (d + uShape.w) / aa, 0.0, 1.0);
    vec4 rim = vec4(uOutlineColor.rgb, uOutlineColor.a * vColor.a);
    c = mix(rim, fill, inside);
  }
  c.a *= cover;
  if (c.a < 0.004) discard;
  oColor = c;
}
)",
};

const char* kQuadNames[kQuadKinds] = {"backdrop", "sprite", "text", "shape"};

GLuint Compile(GLenum type, const char* const* sources, int count) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, count, sources, nullptr);
  glCompileShader(shader);
  return shader;
}

// Why a shader did not compile, or "" when it did.
std::string CompileError(GLuint shader) {
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return "";
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  return std::string("a shader does not compile on this GPU: ") + log;
}

// Both shaders are the parts given, the last one different; linked, but not
// asked how it went: each such question waits until the driver (in a
// browser, the GPU process) has caught up.
GLuint StartLink(const char* const* parts, int count, const char* vertex, const char* fragment,
                 GLuint& vs, GLuint& fs) {
  std::vector<const char*> sources(parts, parts + count);
  sources.push_back(vertex);
  vs = Compile(GL_VERTEX_SHADER, sources.data(), count + 1);
  sources.back() = fragment;
  fs = Compile(GL_FRAGMENT_SHADER, sources.data(), count + 1);
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  return program;
}

// Only the link is asked: a shader that does not compile fails the link
// too, whose answer then asks the shaders why. 0 with `error` set when it
// failed.
GLuint FinishLink(GLuint program, GLuint vs, GLuint fs, std::string& error) {
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = CompileError(vs);
    if (error.empty()) error = CompileError(fs);
    if (error.empty()) {
      char log[1024] = {};
      glGetProgramInfoLog(program, sizeof log, nullptr, log);
      error = std::string("a shader program does not link on this GPU: ") + log;
    }
    glDeleteProgram(program);
    program = 0;
  }
  glDeleteShader(vs);
  glDeleteShader(fs);
  return program;
}

void Locate(Program& p) {
  p.mvp = glGetUniformLocation(p.id, "uMvp");
  p.model = glGetUniformLocation(p.id, "uModel");
  p.sphere = glGetUniformLocation(p.id, "uSphere");
  p.centre = glGetUniformLocation(p.id, "uCentre");
  p.color = glGetUniformLocation(p.id, "uColor");
  p.tex = glGetUniformLocation(p.id, "uTex");
  p.lightDir = glGetUniformLocation(p.id, "uLightDir");
  p.fogColor = glGetUniformLocation(p.id, "uFogColor");
  p.fogRange = glGetUniformLocation(p.id, "uFogRange");
  p.fogTop = glGetUniformLocation(p.id, "uFogTop");
  p.clipY = glGetUniformLocation(p.id, "uClipY");
  p.clipW = glGetUniformLocation(p.id, "uClipW");
  p.localX = glGetUniformLocation(p.id, "uLocalX");
  p.localY = glGetUniformLocation(p.id, "uLocalY");
  p.camPos = glGetUniformLocation(p.id, "uCamPos");
  p.specular = glGetUniformLocation(p.id, "uSpecular");
  p.outline = glGetUniformLocation(p.id, "uOutlineColor");
  p.shape = glGetUniformLocation(p.id, "uShape");
}

}  // namespace

bool Programs::Create(LogFn log, std::string& error) {
  log_ = std::move(log);
  // The plain blocks' program, drawn by every frame: a failure here means
  // nothing can be drawn. The rest wait for the first frame that draws with
  // them (the menu's first draws no sprite).
  return Build(lit_[0], true, 0, error);
}

void Programs::StartBuild(Slot& slot, bool lit, int variant) {
  slot.tried = slot.linking = true;
  if (lit) {
    const char* defines[4] = {"#version 300 es\n", "", "", ""};
    if (variant & kLitTextured) defines[1] = "#define TEXTURED\n";
    if (variant & kLitSphere) defines[2] = "#define SPHERE\n";
    if (variant & kLitUnlit) defines[3] = "#define UNLIT\n";
    slot.id = StartLink(defines, 4, kLitVertex, kLitFragment, slot.vs, slot.fs);
  } else {
    slot.id = StartLink(nullptr, 0, kQuadVertex, kQuadFragments[variant], slot.vs, slot.fs);
  }
}

bool Programs::FinishBuild(Slot& slot, std::string& error) {
  slot.linking = false;
  slot.id = FinishLink(slot.id, slot.vs, slot.fs, error);
  slot.vs = slot.fs = 0;
  if (!slot.id) return false;
  Locate(slot);
  // Samplers read unit 0 throughout.
  glUseProgram(slot.id);
  glUniform1i(slot.tex, 0);
  return true;
}

bool Programs::Build(Slot& slot, bool lit, int variant, std::string& error) {
  StartBuild(slot, lit, variant);
  return FinishBuild(slot, error);
}

void Programs::Prepare(std::initializer_list<int> litVariants,
                       std::initializer_list<QuadKind> quads) {
  for (int variant : litVariants) {
    Slot& slot = lit_[variant & (kLitVariants - 1)];
    if (!slot.tried) StartBuild(slot, true, variant);
  }
  for (QuadKind kind : quads) {
    Slot& slot = quad_[static_cast<int>(kind)];
    if (!slot.tried) StartBuild(slot, false, static_cast<int>(kind));
  }
  FenceStarted();
}

// One fence after the newest link: the driver works in order, so when it
// has passed the fence every link before it is done.
void Programs::FenceStarted() {
  if (started_) glDeleteSync(started_);
  started_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  polls_ = 0;
  glFlush();
}

bool Programs::Settled() {
  if (!started_) return true;
  // A driver whose fence never signals is waited for (asked) after a few
  // hundred polls: a few seconds at a frame's few draws.
  constexpr int kMostPolls = 600;
  const GLenum state = glClientWaitSync(started_, 0, 0);
  if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED && ++polls_ < kMostPolls)
    return false;
  glDeleteSync(started_);
  started_ = nullptr;
  return true;
}

bool Programs::AskSettled() {
  return Settled() && !FinishStarted(waitForLinks_ ? kLitVariants + kQuadKinds : 1);
}

bool Programs::FinishStarted(int most) {
  for (int v = 0; v < kLitVariants; ++v) {
    if (!lit_[v].linking) continue;
    if (most-- <= 0) return true;
    Ask(lit_[v], true, v);
  }
  for (int k = 0; k < kQuadKinds; ++k) {
    if (!quad_[k].linking) continue;
    if (most-- <= 0) return true;
    Ask(quad_[k], false, k);
  }
  return false;
}

Program& Programs::Get(Slot& slot, bool lit, int variant) {
  if (!waitForLinks_) {
    // Asked only before a frame's first draw (AskSettled), once the
    // driver has passed the link: until then its draws are skipped.
    if (!slot.tried) {
      StartBuild(slot, lit, variant);
      FenceStarted();
    }
    return slot.linking ? notYet_ : slot;
  }
  if (!slot.tried || slot.linking) Ask(slot, lit, variant);
  return slot;
}

void Programs::Ask(Slot& slot, bool lit, int variant) {
  std::string error;
  const bool ok = slot.linking ? FinishBuild(slot, error) : Build(slot, lit, variant, error);
  if (!ok && log_) {
    log_(std::string(lit ? "lit program" : kQuadNames[variant]) + ": " + error +
         "; its draws are skipped");
  }
}

int Programs::linked() const {
  int n = 0;
  for (const Slot& s : lit_) n += s.id != 0 && !s.linking;
  for (const Slot& s : quad_) n += s.id != 0 && !s.linking;
  return n;
}

void Programs::Destroy() {
  if (started_) glDeleteSync(started_);
  started_ = nullptr;
  const auto drop = [](Slot& s) {
    if (s.id) glDeleteProgram(s.id);
    if (s.vs) glDeleteShader(s.vs);  // still linking
    if (s.fs) glDeleteShader(s.fs);
    s = {};
  };
  for (Slot& s : lit_) drop(s);
  for (Slot& s : quad_) drop(s);
}

}  // namespace backends::gl

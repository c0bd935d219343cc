#include "backends/gl/shaders.h"

namespace backends::gl {

namespace {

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
// track fades into the distance instead of ending. The fog takes the
// backdrop's colour behind the pixel (a vertical gradient), so what fades
// out vanishes into it rather than showing as a darker shape.
const char* kLitFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uUseTex;
uniform vec3 uLightDir;
uniform vec3 uFogColor;
uniform vec3 uFogTop;
uniform float uViewHeight;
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
  vec3 backdrop = mix(uFogColor, uFogTop, clamp(gl_FragCoord.y / uViewHeight, 0.0, 1.0));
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

// Mode 0: texture times colour. Mode 1: distance-field text; the outline is
// the band between two thresholds of the distance. Mode 2: a rounded
// rectangle, its signed distance computed here, so its corners stay sharp
// at any size; the border is the band inside the edge, and it fades with
// the fill's alpha.
const char* kQuadFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
uniform int uMode;
uniform vec4 uOutlineColor;
uniform vec4 uShape;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  if (uMode == 0) {
    oColor = texture(uTex, vUv) * vColor;
    return;
  }
  if (uMode == 2) {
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

void Locate(Program& p) {
  p.mvp = glGetUniformLocation(p.id, "uMvp");
  p.model = glGetUniformLocation(p.id, "uModel");
  p.normalMat = glGetUniformLocation(p.id, "uNormalMat");
  p.color = glGetUniformLocation(p.id, "uColor");
  p.tex = glGetUniformLocation(p.id, "uTex");
  p.useTex = glGetUniformLocation(p.id, "uUseTex");
  p.lightDir = glGetUniformLocation(p.id, "uLightDir");
  p.fogColor = glGetUniformLocation(p.id, "uFogColor");
  p.fogRange = glGetUniformLocation(p.id, "uFogRange");
  p.fogTop = glGetUniformLocation(p.id, "uFogTop");
  p.viewHeight = glGetUniformLocation(p.id, "uViewHeight");
  p.camPos = glGetUniformLocation(p.id, "uCamPos");
  p.unlit = glGetUniformLocation(p.id, "uUnlit");
  p.specular = glGetUniformLocation(p.id, "uSpecular");
  p.outline = glGetUniformLocation(p.id, "uOutlineColor");
  p.mode = glGetUniformLocation(p.id, "uMode");
  p.shape = glGetUniformLocation(p.id, "uShape");
}

}  // namespace

bool BuildPrograms(Program& lit, Program& quads, std::string& error) {
  lit.id = Link(kLitVertex, kLitFragment, error);
  if (!lit.id) return false;
  Locate(lit);
  quads.id = Link(kQuadVertex, kQuadFragment, error);
  if (!quads.id) return false;
  Locate(quads);
  return true;
}

void DestroyPrograms(Program& lit, Program& quads) {
  if (lit.id) glDeleteProgram(lit.id);
  if (quads.id) glDeleteProgram(quads.id);
  lit = {};
  quads = {};
}

}  // namespace backends::gl

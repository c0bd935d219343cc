// The least a GLFW + OpenGL ES 3 program can do for what the desktop game
// does, to measure the game against (bench/compare.d/20-render.sh). The
// window is the game's: ES 3.0 through EGL, 24-bit depth, 4× multisampling.
//
//   turnroll-baseline-gl startup
//     opens the window, clears it, swaps once and prints the wall clock
//     then ("first frame at S", Unix seconds), as turnroll --first-frame.
//   turnroll-baseline-gl render DUMP [FRAMES]
//     draws the frames turnroll-render-bench --dump recorded from the real
//     renderer at 540×960 (the same boxes, outlines, ball, shadow, backdrop
//     and quads of sprites and text, in the same order and states) with
//     plain shaders: one Lambert with distance fog for lit meshes, a flat
//     colour for unlit ones, vertex colours for the backdrop and one
//     texture times colour for every quad. Prints the median time per frame
//     (draw calls plus glFinish) as turnroll-render-bench does.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include "bench/baselines/gl/frame_dump.h"

namespace {

// Returns null when GLFW or the window fails. On success the context is current on this thread,
// which every GL call below depends on. The hints only affect windows created after them.
GLFWwindow* OpenWindow(int width, int height) {
  if (!glfwInit()) return nullptr;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_SAMPLES, 4);
  GLFWwindow* window = glfwCreateWindow(width, height, "turnroll-baseline-gl", nullptr, nullptr);
  if (!window) return nullptr;
  glfwMakeContextCurrent(window);
  // No waiting for the display's refresh, so a swap does not hold the loop to the screen's rate.
  glfwSwapInterval(0);
  return window;
}

// The normal goes through the model matrix's upper 3×3 and may come out scaled, so the lit
// fragment shader normalises it.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  vNormal = mat3(uModel) * aNormal;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";
// Light runs from 0.5 on faces turned away to about 1 facing the light. Fog depends on distance
// from the world's origin: none up to 14, half at 44, full at 74. Alpha is left alone.
const char* kLitFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
in vec3 vNormal;
in vec3 vWorld;
out vec4 oColor;
void main() {
  float light = 0.5 + 0.5 * max(dot(normalize(vNormal), vec3(0.35, 0.85, -0.4)), 0.0);
  float fog = clamp((length(vWorld) - 14.0) / 60.0, 0.0, 1.0);
  oColor = vec4(mix(uColor.rgb * light, vec3(0.3, 0.3, 0.4), fog), uColor.a);
}
)";
const char* kFlatFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 oColor;
void main() { oColor = uColor; }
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
const char* kColorFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";
const char* kTexturedFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Compile status is not read separately: a shader that failed to compile makes the link fail, and
// that ends the program with code 2. Deleting an attached shader only marks it, so it lives as
// long as the program needs it.
GLuint Program(const char* vertex, const char* fragment) {
  const char* sources[2] = {vertex, fragment};
  const GLenum types[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
  const GLuint program = glCreateProgram();
  for (int i = 0; i < 2; ++i) {
    const GLuint shader = glCreateShader(types[i]);
    glShaderSource(shader, 1, &sources[i], nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::fprintf(stderr, "turnroll-baseline-gl: a shader does not link\n");
    std::exit(2);
  }
  return program;
}

// Enough to draw with: the vertex array remembers the attribute layout and the index buffer.
struct Mesh {
  GLuint vao = 0;
  GLsizei indices = 0;
};

// Positions and normals, as the game's unit box, sphere (18 rings, 32
// segments) and quad.
Mesh Upload(const std::vector<float>& vertices, const std::vector<unsigned short>& indices) {
  Mesh m;
  GLuint buffers[2];
  glGenVertexArrays(1, &m.vao);
  // Bound before the buffers because the index buffer binding is stored in the vertex array. The
  // array buffer is captured later, by each glVertexAttribPointer call.
  glBindVertexArray(m.vao);
  glGenBuffers(2, buffers);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // A vertex is six floats, 24 bytes: position at 0, normal at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
  glBindVertexArray(0);
  m.indices = static_cast<GLsizei>(indices.size());
  return m;
}

// Triangles counter-clockwise seen from outside in the game's left-handed
// world: the cross product of the edges points away from the normal.
void Triangle(const std::vector<float>& v, std::vector<unsigned short>& out, int a, int b, int c) {
  const float* A = &v[static_cast<size_t>(a) * 6];
  const float* B = &v[static_cast<size_t>(b) * 6];
  const float* C = &v[static_cast<size_t>(c) * 6];
  const float e1[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
  const float e2[3] = {C[0] - A[0], C[1] - A[1], C[2] - A[2]};
  const float cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                          e1[0] * e2[1] - e1[1] * e2[0]};
  // The sum of the three normals stands for the triangle's outward direction, since on the sphere
  // they differ. Only the sign of the dot product matters, not its size.
  const float n[3] = {A[3] + B[3] + C[3], A[4] + B[4] + C[4], A[5] + B[5] + C[5]};
  // Lets callers list corners in either direction. Box's +x face gives a cross product of (1, 0,
  // 0) and a normal sum of (3, 0, 0), so the dot is 3 and b and c swap; its -x face gives -3 and
  // stays.
  if (cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] > 0) std::swap(b, c);
  out.insert(out.end(), {static_cast<unsigned short>(a), static_cast<unsigned short>(b),
                         static_cast<unsigned short>(c)});
}

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces would
// need three normals. Sides are 1 long, centred on the origin.
Mesh Box() {
  std::vector<float> v;
  std::vector<unsigned short> idx;
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      // The face's first vertex, counted in vertices and not floats: 0, then 4, then 8.
      const int base = static_cast<int>(v.size() / 6);
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      for (int corner = 0; corner < 4; ++corner) {
        float p[3] = {}, n[3] = {};
        p[axis] = 0.5f * static_cast<float>(sign);
        n[axis] = static_cast<float>(sign);
        // Corners go round the face: (-,-), (+,-), (+,+), (-,+). That order is what lets 0-1-2 and
        // 0-2-3 split it into two triangles.
        p[u] = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
        p[w] = corner >= 2 ? 0.5f : -0.5f;
        v.insert(v.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
      }
      Triangle(v, idx, base, base + 1, base + 2);
      Triangle(v, idx, base, base + 2, base + 3);
    }
  }
  return Upload(v, idx);
}

Mesh Sphere() {
  constexpr int kRings = 18, kSegments = 32;
  std::vector<float> v;
  std::vector<unsigned short> idx;
  for (int r = 0; r <= kRings; ++r) {
    const float theta = 3.14159265f * static_cast<float>(r) / kRings;
    // One column more than there are segments: the last repeats the first, so a + 1 below never
    // has to wrap. That makes 19 rows of 33, or 627 vertices, well within 16-bit indices.
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = 2 * 3.14159265f * static_cast<float>(s) / kSegments;
      const float n[3] = {std::sin(theta) * std::cos(phi), std::cos(theta),
                          std::sin(theta) * std::sin(phi)};
      // The radius is 0.5, so the unit normal is simply twice the position.
      v.insert(v.end(), {n[0] / 2, n[1] / 2, n[2] / 2, n[0], n[1], n[2]});
    }
  }
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // c lies directly below a, one row on: for r = 1 and s = 0, a is 33 and c is 66.
      const int a = r * (kSegments + 1) + s, c = a + kSegments + 1;
      // At each pole a whole row falls on one point, so one triangle of each cell there would have
      // no area. Both are left out, leaving 1088 triangles.
      if (r != 0) Triangle(v, idx, a, c, a + 1);
      if (r != kRings - 1) Triangle(v, idx, a + 1, c, c + 1);
    }
  }
  return Upload(v, idx);
}

Mesh Quad() {
  std::vector<float> v = {-0.5f, -0.5f, 0, 0, 0, -1, 0.5f,  -0.5f, 0, 0, 0, -1,
                          0.5f,  0.5f,  0, 0, 0, -1, -0.5f, 0.5f,  0, 0, 0, -1};
  std::vector<unsigned short> idx;
  Triangle(v, idx, 0, 1, 2);
  Triangle(v, idx, 0, 2, 3);
  return Upload(v, idx);
}

// A monotonic clock with an arbitrary zero: good for differences only. Startup needs Unix time and
// so reads the system clock instead.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int Startup() {
  GLFWwindow* window = OpenWindow(540, 960);
  if (!window) {
    std::fprintf(stderr, "turnroll-baseline-gl: no window\n");
    return 2;
  }
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glfwSwapBuffers(window);
  // Read right after the swap returns, before any printing.
  const auto wall = std::chrono::system_clock::now().time_since_epoch();
  std::printf("first frame at %.6f\n", std::chrono::duration<double>(wall).count());
  return 0;
}

int Render(const std::string& dumpPath, int frames) {
  std::vector<baseline::DumpFrame> dump;
  std::string error;
  // Read before the window opens, so a bad dump is reported without needing a display.
  if (!baseline::ReadDump(dumpPath, dump, error)) {
    std::fprintf(stderr, "turnroll-baseline-gl: %s\n", error.c_str());
    return 2;
  }
  GLFWwindow* window = OpenWindow(540, 960);
  if (!window) {
    std::fprintf(stderr, "turnroll-baseline-gl: no window\n");
    return 2;
  }
  const GLuint lit = Program(kMeshVertex, kLitFragment);
  const GLuint flat = Program(kMeshVertex, kFlatFragment);
  const GLuint colored = Program(kQuadVertex, kColorFragment);
  const GLuint textured = Program(kQuadVertex, kTexturedFragment);
  // The order is the meaning of a mesh draw's `what`: 0 box, 1 sphere, 2 quad.
  const Mesh meshes[3] = {Box(), Sphere(), Quad()};

  // One 64×64 texture for every quad: a soft disc, like the shadow's.
  std::vector<unsigned char> disc(64 * 64 * 4);
  // Alpha falls linearly from the centre: texel 2080 (column 32, row 32) gets 255, texel 2064, 16
  // columns to its left, gets 127, and the corners, further than 1 away, clamp to 0.
  for (int i = 0; i < 64 * 64; ++i) {
    const float dx = static_cast<float>(i % 64) / 32 - 1, dy = static_cast<float>(i / 64) / 32 - 1;
    disc[static_cast<size_t>(i) * 4] = disc[static_cast<size_t>(i) * 4 + 1] =
        disc[static_cast<size_t>(i) * 4 + 2] = 255;
    disc[static_cast<size_t>(i) * 4 + 3] =
        static_cast<unsigned char>(255 * std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f));
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  // Stays bound to texture unit 0 for the whole run. uTex is never set, and a sampler uniform
  // starts at 0.
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, disc.data());
  // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would be
  // incomplete without this.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  // Counts floats, not vertices. The buffer is sized once for the largest frame, so each frame's
  // glBufferSubData fits.
  size_t most = 0;
  for (const baseline::DumpFrame& f : dump) most = std::max(most, f.vertices.size());
  GLuint quadVao = 0, quadVbo = 0, quadIbo = 0;
  glGenVertexArrays(1, &quadVao);
  glBindVertexArray(quadVao);
  glGenBuffers(1, &quadVbo);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(most * 4), nullptr, GL_STREAM_DRAW);
  std::vector<unsigned short> quadIndices;
  // Indices for 4096 quads, shared by all frames: quad 1 is 4, 5, 6, 4, 6, 7. The highest index is
  // 16383, which fits 16 bits.
  for (int q = 0; q < 4096; ++q) {
    const auto b = static_cast<unsigned short>(q * 4);
    quadIndices.insert(quadIndices.end(),
                       {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2),
                        b, static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3)});
  }
  glGenBuffers(1, &quadIbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * 2),
               quadIndices.data(), GL_STATIC_DRAW);
  for (int a = 0; a < 3; ++a) glEnableVertexAttribArray(static_cast<GLuint>(a));
  // Nine floats a vertex, 36 bytes: position at 0, texture coordinates at 12, colour at 20.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 36, nullptr);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(12));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 36, reinterpret_cast<void*>(20));
  glBindVertexArray(0);

  // The flat program's uModel is not looked up, because its colour and position do not depend on
  // it.
  const GLint litMvp = glGetUniformLocation(lit, "uMvp"),
              litModel = glGetUniformLocation(lit, "uModel"),
              litColor = glGetUniformLocation(lit, "uColor"),
              flatMvp = glGetUniformLocation(flat, "uMvp"),
              flatColor = glGetUniformLocation(flat, "uColor"),
              coloredMvp = glGetUniformLocation(colored, "uMvp"),
              texturedMvp = glGetUniformLocation(textured, "uMvp");

  // These frames are drawn like the rest but not timed, so first-use costs stay out of the
  // results.
  constexpr int kWarmUp = 120;
  std::vector<double> ms;
  for (int i = 0; i < kWarmUp + frames; ++i) {
    // The recording repeats for as long as needed, so it must hold at least one frame.
    const baseline::DumpFrame& frame = dump[static_cast<size_t>(i) % dump.size()];
    const double start = Now();
    glViewport(0, 0, 540, 960);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    // glClear obeys the depth mask, and a blended draw at the end of the previous frame leaves it
    // off. Without this line the old depths would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glDepthFunc(GL_LEQUAL);
    // The array buffer binding is not part of the vertex array, so it is made explicitly before
    // the upload.
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(frame.vertices.size() * 4),
                    frame.vertices.data());
    for (const baseline::DumpDraw& d : frame.draws) {
      if (d.blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended draws are still depth tested but write no depth, so they do not hide what is
        // drawn after them.
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
      if (d.kind == 0) {
        glEnable(GL_DEPTH_TEST);
        // Which side is the front follows from the winding Triangle gives. With cullFront only the
        // faces turned away from the viewer remain.
        glCullFace(d.cullFront ? GL_FRONT : GL_BACK);
        // Of the variant's bits only the one worth 4 matters here.
        const bool unlit = (d.variant & 4) != 0;
        glUseProgram(unlit ? flat : lit);
        glUniformMatrix4fv(unlit ? flatMvp : litMvp, 1, GL_FALSE, d.mvp);
        if (!unlit) glUniformMatrix4fv(litModel, 1, GL_FALSE, d.model);
        glUniform4fv(unlit ? flatColor : litColor, 1, d.color);
        const Mesh& mesh = meshes[std::clamp(d.what, 0, 2)];
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indices, GL_UNSIGNED_SHORT, nullptr);
      } else {
        const bool backdrop = d.what == 0;
        // With the depth test off, depth is not written either, whatever the mask says, so the
        // backdrop cannot hide later draws.
        if (backdrop)
          glDisable(GL_DEPTH_TEST);
        else
          glEnable(GL_DEPTH_TEST);
        // Quads show whichever way they are wound. Culling goes back on afterwards, since the mesh
        // branch only picks the face to cull.
        glDisable(GL_CULL_FACE);
        glUseProgram(backdrop ? colored : textured);
        glUniformMatrix4fv(backdrop ? coloredMvp : texturedMvp, 1, GL_FALSE, d.mvp);
        glBindVertexArray(quadVao);
        // Four vertices become six indices of two bytes. firstVertex 8 and vertexCount 12 draw 18
        // indices from byte 24, where quad 2 begins, so both values must be multiples of 4.
        glDrawElements(GL_TRIANGLES, d.vertexCount / 4 * 6, GL_UNSIGNED_SHORT,
                       reinterpret_cast<void*>(static_cast<intptr_t>(d.firstVertex / 4 * 6 * 2)));
        glEnable(GL_CULL_FACE);
      }
    }
    glBindVertexArray(0);
    // Waits until the GPU is done, so the time covers the drawing itself and not just issuing the
    // calls. The swap comes after the reading and is not counted.
    glFinish();
    if (i >= kWarmUp) ms.push_back((Now() - start) * 1000);
    glfwSwapBuffers(window);
  }
  // Sorting turns percentiles into plain indexing: of 600 times, the median is at index 300 and
  // the 90th percentile at 540.
  std::sort(ms.begin(), ms.end());
  std::printf(
      "{\"frames\":%d,\"width\":540,\"height\":960,\"render_ms_median\":%.3f,"
      "\"render_ms_p90\":%.3f,\"recorded_frames\":%zu,\"renderer\":\"%s\"}\n",
      frames, ms[ms.size() / 2], ms[ms.size() * 9 / 10], dump.size(),
      reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "startup" && argc == 2) return Startup();
  // atoi gives 0 for text that is not a number, which the minimum raises to 10. That minimum also
  // keeps the list of times from being empty.
  if (mode == "render" && (argc == 3 || argc == 4))
    return Render(argv[2], argc == 4 ? std::max(10, std::atoi(argv[3])) : 600);
  std::fprintf(stderr, "usage: turnroll-baseline-gl startup | render DUMP [FRAMES]\n");
  return 2;
}

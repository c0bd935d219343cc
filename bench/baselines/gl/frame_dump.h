// The frames turnroll-render-bench recorded from the real renderer, as the
// plain-shader baseline reads them back: per frame its draws in order (a
// mesh with its matrices and colour, or a batch of quads with its
// vertices). Plain structs written as they lie in memory: the file is made
// and read on the same machine by the same build.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace baseline {

struct DumpDraw {
  int32_t kind;     // 0 a mesh, 1 quads
  int32_t what;     // mesh: 0 box, 1 sphere, 2 quad; quads: 0 backdrop, 1 sprite, 2 text, 3 shape
  int32_t variant;  // mesh: lit variant bits (1 textured, 2 specular, 4 unlit)
  int32_t blend, cullFront;
  int32_t firstVertex, vertexCount;  // quads, in the frame's vertices
  float mvp[16], model[16], color[4];
};

struct DumpFrame {
  std::vector<DumpDraw> draws;
  std::vector<float> vertices;  // x, y, z, u, v, r, g, b, a
};

inline constexpr char kDumpMagic[8] = {'T', 'R', 'F', 'R', 'A', 'M', 'E', '1'};

inline bool WriteDump(const std::string& path, const std::vector<DumpFrame>& frames) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(kDumpMagic, 1, 8, f) == 8;
  const auto count = static_cast<uint32_t>(frames.size());
  ok = ok && std::fwrite(&count, sizeof count, 1, f) == 1;
  for (const DumpFrame& frame : frames) {
    const uint32_t sizes[2] = {static_cast<uint32_t>(frame.draws.size()),
                               static_cast<uint32_t>(frame.vertices.size())};
    ok = ok && std::fwrite(sizes, sizeof sizes, 1, f) == 1;
    ok = ok && std::fwrite(frame.draws.data(), sizeof(DumpDraw), sizes[0], f) == sizes[0];
    ok = ok && std::fwrite(frame.vertices.data(), sizeof(float), sizes[1], f) == sizes[1];
  }
  return std::fclose(f) == 0 && ok;
}

// False with `error` set when the file is missing, short or not a dump.
inline bool ReadDump(const std::string& path, std::vector<DumpFrame>& frames, std::string& error) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  char magic[8] = {};
  uint32_t count = 0;
  bool ok = std::fread(magic, 1, 8, f) == 8 &&
            std::string(magic, 8) == std::string(kDumpMagic, 8) &&
            std::fread(&count, sizeof count, 1, f) == 1 && count > 0 && count < 100000;
  for (uint32_t i = 0; ok && i < count; ++i) {
    uint32_t sizes[2] = {};
    ok = std::fread(sizes, sizeof sizes, 1, f) == 1 && sizes[0] < 100000 && sizes[1] < 10000000;
    if (!ok) break;
    DumpFrame frame;
    frame.draws.resize(sizes[0]);
    frame.vertices.resize(sizes[1]);
    ok = std::fread(frame.draws.data(), sizeof(DumpDraw), sizes[0], f) == sizes[0] &&
         std::fread(frame.vertices.data(), sizeof(float), sizes[1], f) == sizes[1];
    for (const DumpDraw& d : frame.draws) {
      ok = ok && (d.kind != 1 || (d.firstVertex >= 0 && d.vertexCount >= 0 &&
                                  (static_cast<size_t>(d.firstVertex) + d.vertexCount) * 9 <=
                                      frame.vertices.size()));
    }
    frames.push_back(std::move(frame));
  }
  std::fclose(f);
  if (!ok) error = path + " is not a whole frame dump of turnroll-render-bench";
  return ok;
}

}  // namespace baseline

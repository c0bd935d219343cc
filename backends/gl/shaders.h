// The renderer's programs and their uniforms. Meshes take a `lit` program in
// one of a few variants (textured, with a highlight, unlit), each its own
// program so no pixel pays for a branch it does not take; the quad batch's
// draws (the backdrop, sprites, rounded panels, distance-field text) each
// have a program of their own. On a software rasteriser every program and
// every state it meets is a separate compile, so a program is linked the
// first time it is asked for: start-up builds only what the first frame
// draws.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "backends/gl/gl.h"

namespace backends::gl {

struct Program {
  GLuint id = 0;
  GLint mvp = -1, model = -1, sphere = -1, centre = -1, color = -1, tex = -1, lightDir = -1,
        fogColor = -1, fogRange = -1, camPos = -1, outline = -1, specular = -1, shape = -1;
  // Fog fades to the backdrop behind each pixel: its colour at the foot and
  // top of the view (fogColor is the foot's), the pixel's row from the
  // view's rows (clipY, clipW). An unlit quad's map to its own x and y.
  GLint fogTop = -1, clipY = -1, clipW = -1, localX = -1, localY = -1;
  int frame = -1;  // the frame whose per-frame uniforms it holds
};

// Variants of the lit program, combined as bits.
inline constexpr int kLitTextured = 1;  // colour times the main texture
// Round, its normal from its centre, and a highlight (the ball).
inline constexpr int kLitSphere = 2;
inline constexpr int kLitUnlit = 4;  // colour and fog only (flat quads, outlines), textured
inline constexpr int kLitVariants = 8;

enum class QuadKind {
  Backdrop,  // vertex colours alone, drawn in clip space
  Sprite,    // texture times colour
  Text,      // distance-field text with an outline band
  // A rounded rectangle with a border, its edges computed per pixel from
  // the quad's size (uShape: half width, half height, corner radius, border
  // width, in the sprite's units) and its border colour in uOutlineColor.
  Shape,
};
inline constexpr int kQuadKinds = 4;

class Programs {
 public:
  using LogFn = std::function<void(std::string_view)>;

  // Links the program every frame draws (plain lit blocks); false with
  // `error` set when the GPU refuses it.
  bool Create(LogFn log, std::string& error);
  void Destroy();

  // The program, linked on first use; id 0 (logged once) when it does not
  // link, and its draws are skipped.
  Program& Lit(int variant) { return Get(lit_[variant & (kLitVariants - 1)], true, variant); }
  Program& Quad(QuadKind kind) {
    return Get(quad_[static_cast<int>(kind)], false, static_cast<int>(kind));
  }
  // Starts linking these without asking how it went, so that the driver
  // (a browser's GPU process) builds them while the start goes on.
  void Prepare(std::initializer_list<int> litVariants, std::initializer_list<QuadKind> quads);
  // Once the driver has passed every link started so far (never waited
  // for), asks how they went: all at once, or without waiting for links one
  // a call, since a driver may still be linking after its fence (a
  // browser's GPU process links beside its queue) and each answer waits for
  // its own link. True when every started link has been asked. Called
  // before a frame's first draw: asked after draws, an answer also waits
  // for those to be drawn.
  bool AskSettled();
  // With `wait` false, a program first asked for mid-frame is only started
  // and its draws are skipped until the driver has linked it: a browser's
  // main thread then never waits for the GPU process, at the cost of a
  // thing first drawn with a new program showing a few frames late.
  void SetWaitForLinks(bool wait) { waitForLinks_ = wait; }
  // Programs linked so far (and asked how it went).
  int linked() const;

 private:
  struct Slot : Program {
    bool tried = false;
    bool linking = false;   // started, not yet asked
    GLuint vs = 0, fs = 0;  // kept while linking, for the reason of a failure
  };
  Program& Get(Slot& slot, bool lit, int variant);
  // Links (or asks how the started link went), logging a failure.
  void Ask(Slot& slot, bool lit, int variant);
  bool Build(Slot& slot, bool lit, int variant, std::string& error);
  void StartBuild(Slot& slot, bool lit, int variant);
  bool FinishBuild(Slot& slot, std::string& error);

  void FenceStarted();
  // Whether the driver has passed the fence after the last link started.
  bool Settled();
  // Asks how up to `most` started links went, in slot order; true while
  // some are left.
  bool FinishStarted(int most);

  LogFn log_;
  bool waitForLinks_ = true;
  GLsync started_ = nullptr;  // after the last link started, until the driver passes it
  int polls_ = 0;             // of started_, so a fence that never signals cannot stall
  Program notYet_;            // id 0: what a link still under way draws with
  Slot lit_[kLitVariants];
  Slot quad_[kQuadKinds];
};

}  // namespace backends::gl

// The game's canvas, from inside the worker the game runs in: an
// OffscreenCanvas the page handed over, its WebGL2 context made before the
// game's code was fetched (worker.js), and the page's events as messages
// (web/index.html forwards them; worker.js calls the turnroll_input_*
// functions). Touches are counted here, so a second finger is a tap of its
// own. The backing store follows the canvas's CSS size × devicePixelRatio
// (capped), as the page reports them.
#pragma once

#include <functional>
#include <string>

#include "backends/desktop/input_state.h"
#include "backends/desktop/tap_sources.h"

namespace backends::web {

struct CanvasEvents {
  std::function<void(bool hidden)> visibility;
  std::function<void(bool focused)> focus;
  std::function<void(bool lost)> context;  // lost, then restored
};

class WebCanvas {
 public:
  static constexpr double kMaxPixelRatio = 3.0;
  // Where WebGL is drawn on the CPU: a frame at a phone's full resolution
  // there keeps the browser's GPU process (and with it the page) busy.
  static constexpr double kSoftwareGlPixelRatio = 1.0;

  WebCanvas() = default;
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // Makes the worker's context current. False with `error` set when there
  // is none (the page then already said why).
  bool Open(std::string& error);
  void SetEvents(CanvasEvents events) { events_ = std::move(events); }
  desktop::InputState& input() { return input_; }
  void BackPressed() { input_.BackPressed(); }
  // The pads the page sampled last; applied once a frame, before the input is taken.
  void PollPads();

  // Matches the backing store to the CSS size; returns it in pixels.
  void SyncSize(int& width, int& height);
  bool contextLost() const { return contextLost_; }
  // WebGL drawn on the CPU: fewer pixels, and no multisampling.
  bool softwareGl() const { return softwareGl_; }
  const std::string& glRenderer() const { return renderer_; }
  double pixelRatio() const;  // backing store pixels per CSS pixel
  static double Now();        // seconds

  // From the page, through the worker's messages.
  enum class Phase { Start, Move, End };
  void Touch(Phase phase, double cssX, double cssY);
  void Mouse(Phase phase, int button, double cssX, double cssY);
  void Key(bool down, bool repeat, bool shortcutModifier, const char* key, const char* code);
  void Wheel(double deltaY, int deltaMode);
  void Visibility(bool hidden);
  void Focus(bool focused);
  void Context(bool lost);
  void Resize(double cssWidth, double cssHeight, double pixelRatio);
  void Pad(int pad, bool connected, bool standard, unsigned pressedMask, int buttons);

 private:
  void PointerAt(double cssX, double cssY);
  void LetGo();

  desktop::InputState input_;
  desktop::PadButtons pads_;
  struct PadState {
    bool connected = false, standard = false;
    unsigned pressed = 0;
    int buttons = 0;
  };
  PadState padStates_[desktop::PadButtons::kPads];
  CanvasEvents events_;
  int touches_ = 0;  // fingers on the canvas now
  bool mouseHeld_ = false;
  bool contextLost_ = false;
  bool softwareGl_ = false;
  std::string renderer_;
  int width_ = 0, height_ = 0;  // backing store, pixels
  double cssWidth_ = 1, cssHeight_ = 1, pixelRatio_ = 1;
};

}  // namespace backends::web

// The game's canvas in the page: a WebGL2 context made through Emscripten's
// GLFW, and the browser's own events (html5.h) for everything else. Touches
// come from the touch callbacks, never from GLFW, whose emulation turns one
// touch into two mouse presses. The backing store follows the canvas's CSS
// size × devicePixelRatio (capped), checked every frame.
#pragma once

#include <functional>
#include <string>

#include "backends/desktop/input_state.h"
#include "backends/desktop/tap_sources.h"

struct GLFWwindow;
struct EmscriptenTouchEvent;
struct EmscriptenMouseEvent;
struct EmscriptenKeyboardEvent;
struct EmscriptenWheelEvent;
struct EmscriptenVisibilityChangeEvent;
struct EmscriptenFocusEvent;

namespace backends::web {

struct CanvasEvents {
  std::function<void(bool hidden)> visibility;
  std::function<void(bool focused)> focus;
  std::function<void(bool lost)> context;  // lost, then restored
};

class WebCanvas {
 public:
  static constexpr double kMaxPixelRatio = 3.0;

  WebCanvas() = default;
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  // `selector` names the canvas, e.g. "#canvas". False with `error` set when
  // the browser offers no WebGL2.
  bool Open(const char* selector, std::string& error);
  void SetEvents(CanvasEvents events) { events_ = std::move(events); }
  desktop::InputState& input() { return input_; }
  // The back key from outside the canvas (the browser's back button).
  void BackPressed() { input_.BackPressed(); }
  // The Gamepad API is polled, not told: once a frame, before the input is taken.
  void PollPads();

  // Matches the backing store to the CSS size; returns it in pixels.
  void SyncSize(int& width, int& height);
  bool contextLost() const { return contextLost_; }
  static double Now();  // seconds

 private:
  static int OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static int OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static int OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static int OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
  static int OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
  static int OnFocus(int type, const EmscriptenFocusEvent* e, void* self);
  static int OnContext(int type, const void* reserved, void* self);
  void PointerAt(double cssX, double cssY);
  // The backing store's size for the canvas's CSS size now (and that size).
  static void PixelSize(const char* selector, int& width, int& height, double* cssWidth = nullptr,
                        double* cssHeight = nullptr);

  std::string selector_;
  GLFWwindow* window_ = nullptr;
  desktop::InputState input_;
  desktop::PadButtons pads_;
  CanvasEvents events_;
  int touches_ = 0;  // fingers on the canvas now
  bool mouseHeld_ = false;
  bool contextLost_ = false;
  int width_ = 0, height_ = 0;  // backing store, pixels
  double cssWidth_ = 1, cssHeight_ = 1;
};

}  // namespace backends::web

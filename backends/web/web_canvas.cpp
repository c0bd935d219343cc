#include "backends/web/web_canvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace backends::web {

namespace {
// clang-format off

// The context worker.js made on the page's canvas, made current for the
// GL calls; 0 when there is none. Its loss and return come as the
// canvas's own events.
EM_JS(int, turnroll_use_context, (), {
  var gl = Module.turnrollGl;
  if (!gl) return 0;
  var handle = GL.registerContext(gl, { majorVersion: 2, minorVersion: 0, alpha: true, depth: false,
                                        stencil: false, antialias: false, enableExtensionsByDefault: false });
  GL.makeContextCurrent(handle);
  var canvas = Module.canvas;
  canvas.addEventListener("webglcontextlost", function (e) { e.preventDefault(); _turnroll_input_context(1); });
  canvas.addEventListener("webglcontextrestored", function () { _turnroll_input_context(0); });
  return handle;
});
// Set only when it differs: setting a size makes the buffers again.
EM_JS(void, turnroll_size_canvas, (int width, int height), {
  var canvas = Module.canvas;
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
});
// 1 when the browser draws WebGL on its CPU (worker.js tells by its name).
EM_JS(int, turnroll_software_gl, (), { return Module.turnrollSoftwareGl ? 1 : 0; });
EM_JS(char*, turnroll_gl_renderer, (), { return stringToNewUTF8(Module.turnrollRenderer || ""); });
// What the page said of the canvas before the game ran (worker.js).
EM_JS(double, turnroll_start_view, (int which), {
  var v = turnrollView;
  return which === 0 ? v.cssWidth : which === 1 ? v.cssHeight : v.pixelRatio;
});

// clang-format on

WebCanvas* gCanvas = nullptr;  // the tab's one canvas, for the page's events
}  // namespace

bool WebCanvas::Open(std::string& error) {
  if (!turnroll_use_context()) {
    error = "this browser offers no WebGL2";
    return false;
  }
  gCanvas = this;
  softwareGl_ = turnroll_software_gl() != 0;
  char* name = turnroll_gl_renderer();
  renderer_ = name ? name : "";
  std::free(name);
  // Where offered, the GPU process builds programs beside its other work,
  // so the ones started before the first frame are ready by then.
  emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                    "KHR_parallel_shader_compile");
  cssWidth_ = std::max(1.0, turnroll_start_view(0));
  cssHeight_ = std::max(1.0, turnroll_start_view(1));
  pixelRatio_ = turnroll_start_view(2);
  int w = 0, h = 0;
  SyncSize(w, h);
  return true;
}

double WebCanvas::Now() { return emscripten_get_now() / 1000.0; }

void WebCanvas::Resize(double cssWidth, double cssHeight, double pixelRatio) {
  cssWidth_ = cssWidth > 0 ? cssWidth : 1;
  cssHeight_ = cssHeight > 0 ? cssHeight : 1;
  pixelRatio_ = pixelRatio;
}

double WebCanvas::pixelRatio() const {
  return std::clamp(pixelRatio_, 1.0, softwareGl_ ? kSoftwareGlPixelRatio : kMaxPixelRatio);
}

void WebCanvas::SyncSize(int& width, int& height) {
  const double ratio = pixelRatio();
  const int w = std::max(1, static_cast<int>(std::lround(cssWidth_ * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(cssHeight_ * ratio)));
  if (w != width_ || h != height_) {
    turnroll_size_canvas(w, h);
    width_ = w;
    height_ = h;
  }
  width = width_;
  height = height_;
}

void WebCanvas::PointerAt(double cssX, double cssY) {
  input_.PointerMoved(cssX, cssY, static_cast<int>(std::lround(cssWidth_)),
                      static_cast<int>(std::lround(cssHeight_)), width_, height_);
}

void WebCanvas::Touch(Phase phase, double cssX, double cssY) {
  if (phase == Phase::Start) {
    PointerAt(cssX, cssY);
    // A second finger while one is down is a tap of its own.
    if (touches_ > 0) input_.PointerReleased();
    input_.PointerPressed();
    ++touches_;
  } else if (phase == Phase::Move) {
    PointerAt(cssX, cssY);
  } else {
    touches_ = std::max(0, touches_ - 1);
    if (touches_ == 0) input_.PointerReleased();
  }
}

void WebCanvas::Mouse(Phase phase, int button, double cssX, double cssY) {
  if (phase == Phase::Move) {
    if (mouseHeld_) PointerAt(cssX, cssY);
    return;
  }
  if (button != 0) return;
  if (phase == Phase::Start) {
    PointerAt(cssX, cssY);
    mouseHeld_ = true;
    input_.PointerPressed();
  } else if (mouseHeld_) {
    mouseHeld_ = false;
    input_.PointerReleased();
  }
}

void WebCanvas::Key(bool down, bool repeat, bool shortcutModifier, const char* key,
                    const char* code) {
  // Told apart by the physical key, which a layout switch between press and
  // release does not change.
  uint32_t hash = 2166136261u;
  for (const char* c = code[0] ? code : key; *c; ++c)
    hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  const int source = static_cast<int>(hash % desktop::kFirstPadSource);
  if (!down) input_.TapKeyReleased(source);
  switch (desktop::RoleOfDomKey(key, shortcutModifier)) {
    case desktop::KeyRole::Tap:
      if (down && !repeat) input_.TapKeyPressed(source);
      break;
    case desktop::KeyRole::Back:
      if (down && !repeat) input_.BackPressed();
      break;
    case desktop::KeyRole::ListUp:
    case desktop::KeyRole::ListDown:
      input_.ArrowKey(!std::strcmp(key, "ArrowUp"), down);
      break;
    case desktop::KeyRole::None:
      break;
  }
}

void WebCanvas::Pad(int pad, bool connected, bool standard, unsigned pressedMask, int buttons) {
  if (pad < 0 || pad >= desktop::PadButtons::kPads) return;
  padStates_[pad] = {connected, standard, pressedMask,
                     std::clamp(buttons, 0, desktop::PadButtons::kButtons)};
}

void WebCanvas::PollPads() {
  for (int pad = 0; pad < desktop::PadButtons::kPads; ++pad) {
    const PadState& state = padStates_[pad];
    if (!state.connected) {
      pads_.Gone(input_, pad);
      continue;
    }
    bool pressed[desktop::PadButtons::kButtons] = {};
    for (int b = 0; b < state.buttons; ++b) pressed[b] = (state.pressed >> b) & 1u;
    // The standard layout's select (8) is the back key and its home (16) the system's.
    pads_.Sample(input_, pad, pressed, state.buttons, state.standard ? 8 : -1,
                 state.standard ? 16 : -1);
  }
}

void WebCanvas::Wheel(double deltaY, int deltaMode) {
  // Browsers report pixels, lines or pages; a notch is about 100 pixels or
  // 3 lines. Down the page is positive there, towards the player here.
  const double perNotch = deltaMode == 0 ? 100.0 : deltaMode == 1 ? 3.0 : 1.0;
  input_.Wheel(-deltaY / perNotch);
}

void WebCanvas::LetGo() {
  input_.ReleaseAll();
  touches_ = 0;
  mouseHeld_ = false;
}

void WebCanvas::Visibility(bool hidden) {
  if (hidden) LetGo();
  if (events_.visibility) events_.visibility(hidden);
}

void WebCanvas::Focus(bool focused) {
  if (!focused) LetGo();
  if (events_.focus) events_.focus(focused);
}

void WebCanvas::Context(bool lost) {
  contextLost_ = lost;
  if (events_.context) events_.context(lost);
}

}  // namespace backends::web

// The page's events, as worker.js receives them. Positions are in the
// canvas's CSS pixels from its top left.
using backends::web::gCanvas;
using Phase = backends::web::WebCanvas::Phase;

extern "C" {
EMSCRIPTEN_KEEPALIVE void turnroll_input_touch(int phase, double x, double y) {
  if (gCanvas) gCanvas->Touch(static_cast<Phase>(std::clamp(phase, 0, 2)), x, y);
}
EMSCRIPTEN_KEEPALIVE void turnroll_input_mouse(int phase, int button, double x, double y) {
  if (gCanvas) gCanvas->Mouse(static_cast<Phase>(std::clamp(phase, 0, 2)), button, x, y);
}
EMSCRIPTEN_KEEPALIVE void turnroll_input_key(int down, int repeat, int modifier, const char* key,
                                             const char* code) {
  if (gCanvas && key && code) gCanvas->Key(down != 0, repeat != 0, modifier != 0, key, code);
}
EMSCRIPTEN_KEEPALIVE void turnroll_input_wheel(double deltaY, int deltaMode) {
  if (gCanvas) gCanvas->Wheel(deltaY, deltaMode);
}
EMSCRIPTEN_KEEPALIVE void turnroll_input_visibility(int hidden) {
  if (gCanvas) gCanvas->Visibility(hidden != 0);
}
EMSCRIPTEN_KEEPALIVE void turnroll_input_focus(int focused) {
  if (gCanvas) gCanvas->Focus(focused != 0);
}
EMSCRIPTEN_KEEPALIVE void turnroll_input_context(int lost) {
  if (gCanvas) gCanvas->Context(lost != 0);
}
EMSCRIPTEN_KEEPALIVE void turnroll_input_size(double cssWidth, double cssHeight, double ratio) {
  if (gCanvas) gCanvas->Resize(cssWidth, cssHeight, ratio);
}
EMSCRIPTEN_KEEPALIVE void turnroll_input_pad(int pad, int connected, int standard, unsigned mask,
                                             int buttons) {
  if (gCanvas) gCanvas->Pad(pad, connected != 0, standard != 0, mask, buttons);
}
}

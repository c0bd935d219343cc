#include "backends/web/web_canvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

namespace backends::web {

namespace {
// GLFW's emulation listens to the canvas's touches and reports each as a
// mouse press (plus the browser's own compatibility click): take them away.
EM_JS(void, turnroll_drop_glfw_touch, (), {
  var c = Module["canvas"];
  c.removeEventListener("touchmove", GLFW.onMousemove, true);
  c.removeEventListener("touchstart", GLFW.onMouseButtonDown, true);
  c.removeEventListener("touchcancel", GLFW.onMouseButtonUp, true);
  c.removeEventListener("touchend", GLFW.onMouseButtonUp, true);
  c.removeEventListener("mousemove", GLFW.onMousemove, true);
  c.removeEventListener("mousedown", GLFW.onMouseButtonDown, true);
  c.removeEventListener("mouseup", GLFW.onMouseButtonUp, true);
});

WebCanvas* Self(void* p) { return static_cast<WebCanvas*>(p); }
}  // namespace

WebCanvas::~WebCanvas() {
  emscripten_html5_remove_all_event_listeners();
  if (window_) glfwDestroyWindow(window_);
  glfwTerminate();
}

bool WebCanvas::Open(const char* selector, std::string& error) {
  selector_ = selector;
  if (!glfwInit()) {
    error = "GLFW did not start";
    return false;
  }
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  // A plain buffer, as the page made it: the renderer draws into a
  // multisampled one of its own, with its own depth.
  glfwWindowHint(GLFW_DEPTH_BITS, 0);
  glfwWindowHint(GLFW_STENCIL_BITS, 0);
  glfwWindowHint(GLFW_SAMPLES, 0);
  // At the backing store's size (the page made its buffer at that size):
  // GLFW sets the canvas to what it is given, and any change would make the
  // context's buffers again.
  int pixelW = 0, pixelH = 0;
  PixelSize(selector, pixelW, pixelH);
  window_ = glfwCreateWindow(pixelW, pixelH, "Turnroll", nullptr, nullptr);
  if (!window_) {
    error = "this browser offers no WebGL2";
    return false;
  }
  width_ = pixelW;
  height_ = pixelH;
  glfwMakeContextCurrent(window_);
  turnroll_drop_glfw_touch();
  // Where offered, the GPU process builds programs beside its other work,
  // so the ones started before the first frame are ready by then.
  emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                    "KHR_parallel_shader_compile");

  emscripten_set_touchstart_callback(selector, this, true, OnTouch);
  emscripten_set_touchend_callback(selector, this, true, OnTouch);
  emscripten_set_touchcancel_callback(selector, this, true, OnTouch);
  emscripten_set_touchmove_callback(selector, this, true, OnTouch);
  emscripten_set_mousedown_callback(selector, this, true, OnMouse);
  emscripten_set_mousemove_callback(selector, this, true, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
  emscripten_set_wheel_callback(selector, this, true, OnWheel);
  emscripten_set_visibilitychange_callback(this, true, OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnFocus);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnFocus);
  emscripten_set_webglcontextlost_callback(selector, this, true,
                                           reinterpret_cast<em_webgl_context_callback>(OnContext));
  emscripten_set_webglcontextrestored_callback(
      selector, this, true, reinterpret_cast<em_webgl_context_callback>(OnContext));
  int w = 0, h = 0;
  SyncSize(w, h);
  return true;
}

double WebCanvas::Now() { return emscripten_get_now() / 1000.0; }

void WebCanvas::PixelSize(const char* selector, int& width, int& height, double* cssWidth,
                          double* cssHeight) {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(selector, &cssW, &cssH);
  const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, kMaxPixelRatio);
  width = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
  height = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
  if (cssWidth) *cssWidth = cssW;
  if (cssHeight) *cssHeight = cssH;
}

void WebCanvas::SyncSize(int& width, int& height) {
  double cssW = 0, cssH = 0;
  int w = 0, h = 0;
  PixelSize(selector_.c_str(), w, h, &cssW, &cssH);
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(selector_.c_str(), w, h);
    width_ = w;
    height_ = h;
  }
  cssWidth_ = cssW > 0 ? cssW : 1;
  cssHeight_ = cssH > 0 ? cssH : 1;
  width = width_;
  height = height_;
}

void WebCanvas::PointerAt(double cssX, double cssY) {
  input_.PointerMoved(cssX, cssY, static_cast<int>(std::lround(cssWidth_)),
                      static_cast<int>(std::lround(cssHeight_)), width_, height_);
}

int WebCanvas::OnTouch(int type, const EmscriptenTouchEvent* e, void* p) {
  WebCanvas* self = Self(p);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      self->PointerAt(t.targetX, t.targetY);
      // A second finger while one is down is a tap of its own.
      if (self->touches_ > 0) self->input_.PointerReleased();
      self->input_.PointerPressed();
      ++self->touches_;
    } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
      self->PointerAt(t.targetX, t.targetY);
    } else {
      self->touches_ = std::max(0, self->touches_ - 1);
      if (self->touches_ == 0) self->input_.PointerReleased();
    }
  }
  return 1;  // no scroll, zoom or compatibility mouse events
}

int WebCanvas::OnMouse(int type, const EmscriptenMouseEvent* e, void* p) {
  WebCanvas* self = Self(p);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    if (self->mouseHeld_) self->PointerAt(e->targetX, e->targetY);
    return 0;
  }
  if (e->button != 0) return 0;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    self->PointerAt(e->targetX, e->targetY);
    self->mouseHeld_ = true;
    self->input_.PointerPressed();
    return 1;
  }
  if (type == EMSCRIPTEN_EVENT_MOUSEUP && self->mouseHeld_) {
    self->mouseHeld_ = false;
    self->input_.PointerReleased();
  }
  return 0;
}

int WebCanvas::OnKey(int type, const EmscriptenKeyboardEvent* e, void* p) {
  WebCanvas* self = Self(p);
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  // Told apart by the physical key, which a layout switch between press and
  // release does not change.
  uint32_t hash = 2166136261u;
  for (const char* c = e->code[0] ? e->code : e->key; *c; ++c)
    hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
  const int source = static_cast<int>(hash % desktop::kFirstPadSource);
  if (!down) self->input_.TapKeyReleased(source);
  switch (desktop::RoleOfDomKey(e->key, e->ctrlKey || e->altKey || e->metaKey)) {
    case desktop::KeyRole::Tap:
      if (down && !e->repeat) self->input_.TapKeyPressed(source);
      return 1;  // Space must not scroll the page
    case desktop::KeyRole::Back:
      if (down && !e->repeat) self->input_.BackPressed();
      return 1;  // Backspace must not navigate
    case desktop::KeyRole::ListUp:
    case desktop::KeyRole::ListDown:
      self->input_.ArrowKey(!std::strcmp(e->key, "ArrowUp"), down);
      return 1;  // the page must not scroll
    case desktop::KeyRole::None:
      break;
  }
  return 0;  // the browser's and the system's own
}

void WebCanvas::PollPads() {
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const int count = std::min(emscripten_get_num_gamepads(), desktop::PadButtons::kPads);
  for (int pad = 0; pad < desktop::PadButtons::kPads; ++pad) {
    EmscriptenGamepadEvent state;
    if (pad >= count || emscripten_get_gamepad_status(pad, &state) != EMSCRIPTEN_RESULT_SUCCESS ||
        !state.connected) {
      pads_.Gone(input_, pad);
      continue;
    }
    bool pressed[desktop::PadButtons::kButtons] = {};
    const int buttons = std::min(state.numButtons, desktop::PadButtons::kButtons);
    for (int b = 0; b < buttons; ++b) pressed[b] = state.digitalButton[b] != 0;
    // The standard layout's select (8) is the back key and its home (16) the system's.
    const bool standard = !std::strcmp(state.mapping, "standard");
    pads_.Sample(input_, pad, pressed, buttons, standard ? 8 : -1, standard ? 16 : -1);
  }
}

int WebCanvas::OnWheel(int, const EmscriptenWheelEvent* e, void* p) {
  // Browsers report pixels, lines or pages; a notch is about 100 pixels or
  // 3 lines. Down the page is positive there, towards the player here.
  const double perNotch = e->deltaMode == DOM_DELTA_PIXEL  ? 100.0
                          : e->deltaMode == DOM_DELTA_LINE ? 3.0
                                                           : 1.0;
  Self(p)->input_.Wheel(-e->deltaY / perNotch);
  return 1;
}

int WebCanvas::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* p) {
  WebCanvas* self = Self(p);
  if (e->hidden) {
    self->input_.ReleaseAll();
    self->touches_ = 0;
    self->mouseHeld_ = false;
  }
  if (self->events_.visibility) self->events_.visibility(e->hidden != 0);
  return 0;
}

int WebCanvas::OnFocus(int type, const EmscriptenFocusEvent*, void* p) {
  WebCanvas* self = Self(p);
  const bool focused = type == EMSCRIPTEN_EVENT_FOCUS;
  if (!focused) {
    self->input_.ReleaseAll();
    self->touches_ = 0;
    self->mouseHeld_ = false;
  }
  if (self->events_.focus) self->events_.focus(focused);
  return 0;
}

int WebCanvas::OnContext(int type, const void*, void* p) {
  WebCanvas* self = Self(p);
  self->contextLost_ = type == EMSCRIPTEN_EVENT_WEBGLCONTEXTLOST;
  if (self->events_.context) self->events_.context(self->contextLost_);
  return 1;  // preventDefault on loss: that is what lets the browser restore it
}

}  // namespace backends::web

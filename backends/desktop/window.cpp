#include "backends/desktop/window.h"

#include <algorithm>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

namespace backends::desktop {

namespace {
// glfwInit and glfwCreateWindow only say that they failed; the reason arrives through the error
// callback and waits here for Open's message.
std::string gLastGlfwError;
void OnGlfwError(int code, const char* description) {
  gLastGlfwError = description ? description : "unknown error";
}
Window* Self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

float PrimaryContentScale() {
  float sx = 1, sy = 1;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) glfwGetMonitorContentScale(monitor, &sx, &sy);
  return std::max(sx, sy);
}

void ReadWorkArea(ScreenInfo& screen) {
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    glfwGetMonitorWorkarea(monitor, &screen.workX, &screen.workY, &screen.workWidth,
                           &screen.workHeight);
  }
}
}  // namespace

// The window goes before GLFW itself. A failed glfwInit leaves glfwStarted_ false, while a failed
// window creation still ends in glfwTerminate.
Window::~Window() {
  if (window_) glfwDestroyWindow(window_);
  if (glfwStarted_) glfwTerminate();
}

bool Window::Connect(std::string& error) {
  if (glfwStarted_) return true;
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    error = "no display to open a window on (" + gLastGlfwError + ")";
    return false;
  }
  glfwStarted_ = true;
  return true;
}

bool Window::Open(const WindowRequest& request, const char* title, bool visible,
                  std::string& error) {
  if (!Connect(error)) return false;
  glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
  glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
  glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
  // Hidden until it has its final size. PlaceWindow does the scaling to the
  // monitor, so the window system must not scale again.
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_FALSE);
  glfwWindowHint(GLFW_DEPTH_BITS, 24);
  glfwWindowHint(GLFW_SAMPLES, 4);
  // A first guess, taking screen coordinates for pixels and the screen as
  // big enough; once the window exists it tells how they relate, and its
  // decorations. The work area is asked for then too: asked before, the
  // answer waits for the window system to finish glfwInit's requests
  // (2-3 ms of the start), and an explicit size does not need it.
  ScreenInfo screen;
  screen.contentScale = PrimaryContentScale();
  const WindowPlacement place = PlaceWindow(request, screen);
  window_ = glfwCreateWindow(place.width, place.height, title, nullptr, nullptr);
  if (!window_) {
    // Some drivers offer no multisampling; try once more without it.
    glfwWindowHint(GLFW_SAMPLES, 0);
    window_ = glfwCreateWindow(place.width, place.height, title, nullptr, nullptr);
  }
  if (!window_) {
    error = "could not create an OpenGL ES 3.0 context (" + gLastGlfwError + ")";
    return false;
  }
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(window_, &ww, &wh);
  glfwGetFramebufferSize(window_, &fw, &fh);
  if (ww > 0 && fw > 0)
    screen.pixelsPerCoordinate = static_cast<float>(fw) / static_cast<float>(ww);
  glfwGetWindowFrameSize(window_, &screen.frameLeft, &screen.frameTop, &screen.frameRight,
                         &screen.frameBottom);
  if (!request.explicitSize) ReadWorkArea(screen);
  const WindowPlacement fitted = PlaceWindow(request, screen);
  if (fitted.width != ww || fitted.height != wh) {
    glfwSetWindowSize(window_, fitted.width, fitted.height);
  }
  if (fitted.move) glfwSetWindowPos(window_, fitted.x, fitted.y);
  if (visible) glfwShowWindow(window_);
  glfwMakeContextCurrent(window_);
  glfwSwapInterval(1);
  glfwSetWindowUserPointer(window_, this);
  glfwSetCursorPosCallback(window_, OnCursor);
  glfwSetMouseButtonCallback(window_, OnButton);
  glfwSetKeyCallback(window_, OnKey);
  glfwSetScrollCallback(window_, OnScroll);
  glfwSetWindowFocusCallback(window_, OnFocus);
  glfwSetWindowIconifyCallback(window_, OnIconify);
  // From here on the callbacks keep both sizes, a resize asked for above
  // among them once the window system has made it.
  glfwSetWindowSizeCallback(window_, OnWindowSize);
  glfwSetFramebufferSizeCallback(window_, OnFramebufferSize);
  glfwGetWindowSize(window_, &width_, &height_);
  glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
  return true;
}

void Window::PollEvents() {
  glfwPollEvents();
  PollPads();
}

// Pads with a known layout tap with every button but their back button (the
// back key) and the system's; other joysticks, switch devices among them,
// tap with every button.
void Window::PollPads() {
  for (int pad = GLFW_JOYSTICK_1; pad <= GLFW_JOYSTICK_LAST && pad < PadButtons::kPads; ++pad) {
    if (!glfwJoystickPresent(pad)) {
      // Runs on each poll while the slot is empty; once the held bits are cleared it releases
      // nothing more.
      pads_.Gone(input_, pad);
      continue;
    }
    bool pressed[PadButtons::kButtons] = {};
    GLFWgamepadstate state;
    // GLFW's mapped layout puts back and guide at fixed indexes, which is why they can be named to
    // Sample here but not for a plain joystick.
    if (glfwJoystickIsGamepad(pad) && glfwGetGamepadState(pad, &state)) {
      for (int b = 0; b <= GLFW_GAMEPAD_BUTTON_LAST; ++b)
        pressed[b] = state.buttons[b] == GLFW_PRESS;
      pads_.Sample(input_, pad, pressed, GLFW_GAMEPAD_BUTTON_LAST + 1, GLFW_GAMEPAD_BUTTON_BACK,
                   GLFW_GAMEPAD_BUTTON_GUIDE);
      continue;
    }
    int count = 0;
    const unsigned char* buttons = glfwGetJoystickButtons(pad, &count);
    // GLFW returns null when the joystick has gone since the check above. The upper bound keeps
    // the copy inside pressed.
    count = buttons ? std::min(count, PadButtons::kButtons) : 0;
    for (int b = 0; b < count; ++b) pressed[b] = buttons[b] == GLFW_PRESS;
    pads_.Sample(input_, pad, pressed, count, -1, -1);
  }
}
void Window::SwapBuffers() { glfwSwapBuffers(window_); }
bool Window::SetClipboard(const std::string& text) {
  glfwGetError(nullptr);  // an older error is not this one's
  glfwSetClipboardString(window_, text.c_str());
  return glfwGetError(nullptr) == GLFW_NO_ERROR;
}
bool Window::shouldClose() const { return glfwWindowShouldClose(window_) != 0; }
void Window::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }
// Seconds since glfwInit, unless the GLFW timer has been set otherwise.
double Window::Now() { return glfwGetTime(); }

// GLFW gives the cursor in screen coordinates, which differ from pixels on a scaled screen, so
// both sizes go along with it.
void Window::OnCursor(GLFWwindow* w, double x, double y) {
  Window* self = Self(w);
  self->input_.PointerMoved(x, y, self->width_, self->height_, self->fbWidth_, self->fbHeight_);
}

void Window::OnWindowSize(GLFWwindow* w, int width, int height) {
  Window* self = Self(w);
  self->width_ = width;
  self->height_ = height;
}

void Window::OnFramebufferSize(GLFWwindow* w, int width, int height) {
  Window* self = Self(w);
  self->fbWidth_ = width;
  self->fbHeight_ = height;
}

void Window::OnButton(GLFWwindow* w, int button, int action, int) {
  if (button != GLFW_MOUSE_BUTTON_LEFT) return;
  // The press happens where the pointer is now, not where it last moved.
  double x = 0, y = 0;
  glfwGetCursorPos(w, &x, &y);
  OnCursor(w, x, y);
  if (action == GLFW_PRESS) Self(w)->input_.PointerPressed();
  if (action == GLFW_RELEASE) Self(w)->input_.PointerReleased();
}

// The switch comes before the modifier test, so Ctrl+Up still scrolls and Ctrl+Backspace still
// goes back, while Ctrl+S does nothing. Shift is not in that test: Shift+S taps.
KeyRole Window::RoleOfKey(int key, int mods) {
  switch (key) {
    case GLFW_KEY_ESCAPE:
    case GLFW_KEY_BACKSPACE:
      return KeyRole::Back;
    case GLFW_KEY_UP:
      return KeyRole::ListUp;
    case GLFW_KEY_DOWN:
      return KeyRole::ListDown;
    case GLFW_KEY_UNKNOWN:  // media and volume keys, among others
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
    case GLFW_KEY_LEFT_SUPER:
    case GLFW_KEY_RIGHT_SUPER:
    case GLFW_KEY_CAPS_LOCK:
    case GLFW_KEY_NUM_LOCK:
    case GLFW_KEY_SCROLL_LOCK:
    case GLFW_KEY_PRINT_SCREEN:
    case GLFW_KEY_PAUSE:
    case GLFW_KEY_MENU:
    case GLFW_KEY_TAB:
      return KeyRole::None;
    default:
      break;
  }
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25) return KeyRole::None;
  if (mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER)) return KeyRole::None;
  return KeyRole::Tap;
}

void Window::OnKey(GLFWwindow* w, int key, int, int action, int mods) {
  InputState& in = Self(w)->input_;
  // A key held down counts as one press, so the system's key repeat cannot tap, or go back, again
  // and again.
  if (action == GLFW_REPEAT) return;
  const bool down = action == GLFW_PRESS;
  // A release always lets go, whatever is held with it now.
  if (!down) in.TapKeyReleased(key);
  switch (RoleOfKey(key, down ? mods : 0)) {
    case KeyRole::Tap:
      if (down) in.TapKeyPressed(key);
      break;
    case KeyRole::Back:
      if (down) in.BackPressed();
      break;
    case KeyRole::ListUp:
    case KeyRole::ListDown:
      // Both edges are passed on, unlike back, which acts on the press alone.
      in.ArrowKey(key == GLFW_KEY_UP, down);
      break;
    case KeyRole::None:
      break;
  }
}

void Window::OnScroll(GLFWwindow* w, double, double y) { Self(w)->input_.Wheel(y); }

void Window::OnFocus(GLFWwindow* w, int focused) {
  Window* self = Self(w);
  // Input is let go before the handler runs, so the handler finds nothing still held from before
  // the focus was lost.
  if (!focused) self->input_.ReleaseAll();
  if (self->events_.focus) self->events_.focus(focused != 0);
}

void Window::OnIconify(GLFWwindow* w, int iconified) {
  Window* self = Self(w);
  // A handler that was not set is an empty std::function, and calling one throws.
  if (self->events_.iconify) self->events_.iconify(iconified != 0);
}

}  // namespace backends::desktop

#include "backends/desktop/window.h"

#include <algorithm>

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

namespace backends::desktop {

namespace {
std::string gLastGlfwError;
void OnGlfwError(int code, const char* description) {
  gLastGlfwError = description ? description : "unknown error";
}
Window* Self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

ScreenInfo PrimaryScreen() {
  ScreenInfo screen;
  if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
    glfwGetMonitorWorkarea(monitor, &screen.workX, &screen.workY, &screen.workWidth,
                           &screen.workHeight);
    float sx = 1, sy = 1;
    glfwGetMonitorContentScale(monitor, &sx, &sy);
    screen.contentScale = std::max(sx, sy);
  }
  return screen;
}
}  // namespace

Window::~Window() {
  if (window_) glfwDestroyWindow(window_);
  if (glfwStarted_) glfwTerminate();
}

bool Window::Open(const WindowRequest& request, const char* title, bool visible,
                  std::string& error) {
  glfwSetErrorCallback(OnGlfwError);
  if (!glfwInit()) {
    error = "no display to open a window on (" + gLastGlfwError + ")";
    return false;
  }
  glfwStarted_ = true;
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
  // A first guess, taking screen coordinates for pixels; once the window
  // exists it tells how they relate, and its decorations.
  ScreenInfo screen = PrimaryScreen();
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
  return true;
}

void Window::PollEvents() { glfwPollEvents(); }
void Window::SwapBuffers() { glfwSwapBuffers(window_); }
bool Window::SetClipboard(const std::string& text) {
  glfwGetError(nullptr);  // an older error is not this one's
  glfwSetClipboardString(window_, text.c_str());
  return glfwGetError(nullptr) == GLFW_NO_ERROR;
}
bool Window::shouldClose() const { return glfwWindowShouldClose(window_) != 0; }
void Window::RequestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }
double Window::Now() { return glfwGetTime(); }

void Window::FramebufferSize(int& width, int& height) const {
  glfwGetFramebufferSize(window_, &width, &height);
}

void Window::OnCursor(GLFWwindow* w, double x, double y) {
  int ww = 0, wh = 0, fw = 0, fh = 0;
  glfwGetWindowSize(w, &ww, &wh);
  glfwGetFramebufferSize(w, &fw, &fh);
  Self(w)->input_.PointerMoved(x, y, ww, wh, fw, fh);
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

void Window::OnKey(GLFWwindow* w, int key, int, int action, int) {
  InputState& in = Self(w)->input_;
  const bool tapKey = key == GLFW_KEY_SPACE || key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER;
  if (tapKey && action == GLFW_PRESS) in.TapKeyPressed();
  if (tapKey && action == GLFW_RELEASE) in.TapKeyReleased();
  if ((key == GLFW_KEY_ESCAPE || key == GLFW_KEY_BACKSPACE) && action == GLFW_PRESS)
    in.BackPressed();
  if ((key == GLFW_KEY_UP || key == GLFW_KEY_DOWN) && action != GLFW_REPEAT)
    in.ArrowKey(key == GLFW_KEY_UP, action == GLFW_PRESS);
}

void Window::OnScroll(GLFWwindow* w, double, double y) { Self(w)->input_.Wheel(y); }

void Window::OnFocus(GLFWwindow* w, int focused) {
  Window* self = Self(w);
  if (!focused) self->input_.ReleaseAll();
  if (self->events_.focus) self->events_.focus(focused != 0);
}

void Window::OnIconify(GLFWwindow* w, int iconified) {
  Window* self = Self(w);
  if (self->events_.iconify) self->events_.iconify(iconified != 0);
}

}  // namespace backends::desktop

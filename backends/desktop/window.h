// The game's window: GLFW with an OpenGL ES 3.0 context through EGL, input
// (pointer, keys, pads and switch devices) forwarded into an InputState, and the app told about
// focus, minimising and size changes. It opens at the size PlaceWindow gives for the primary
// monitor (window_size.h).
#pragma once

#include <functional>
#include <string>

#include "backends/desktop/input_state.h"
#include "backends/desktop/tap_sources.h"
#include "backends/desktop/window_size.h"

struct GLFWwindow;

namespace backends::desktop {

struct WindowEvents {
  std::function<void(bool focused)> focus;
  std::function<void(bool iconified)> iconify;
};

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The window system alone, before the window: false with `error` set
  // when there is no display. Open does it when it was not done.
  bool Connect(std::string& error);
  // False with `error` set when there is no display or no usable context.
  // The size follows PlaceWindow for the primary monitor.
  bool Open(const WindowRequest& request, const char* title, bool visible, std::string& error);
  // Exactly width × height framebuffer pixels.
  bool Open(int width, int height, const char* title, bool visible, std::string& error) {
    return Open(WindowRequest{width, height, true}, title, visible, error);
  }
  void SetEvents(WindowEvents events) { events_ = std::move(events); }
  InputState& input() { return input_; }

  void PollEvents();
  void SwapBuffers();
  bool shouldClose() const;
  void RequestClose();
  // Puts the text on the system's clipboard, held while the window lives;
  // false when GLFW reports that it could not.
  bool SetClipboard(const std::string& text);
  // Framebuffer size in pixels (0 while minimised), as the window system
  // last reported it: asking it again is a round trip to the X server, which
  // answers only once it has taken in the frame before (about a millisecond
  // of every frame on a software rasteriser).
  void FramebufferSize(int& width, int& height) const {
    width = fbWidth_;
    height = fbHeight_;
  }
  static double Now();

  // What a GLFW key does: tap, back, scroll a list, or nothing (modifiers,
  // function and media keys, Tab, and every key with Ctrl, Alt or Super held).
  static KeyRole RoleOfKey(int key, int mods);

 private:
  void PollPads();
  static void OnCursor(GLFWwindow* w, double x, double y);
  static void OnButton(GLFWwindow* w, int button, int action, int mods);
  static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
  static void OnScroll(GLFWwindow* w, double x, double y);
  static void OnFocus(GLFWwindow* w, int focused);
  static void OnIconify(GLFWwindow* w, int iconified);
  static void OnWindowSize(GLFWwindow* w, int width, int height);
  static void OnFramebufferSize(GLFWwindow* w, int width, int height);

  GLFWwindow* window_ = nullptr;
  InputState input_;
  PadButtons pads_;
  WindowEvents events_;
  bool glfwStarted_ = false;
  int width_ = 0, height_ = 0;  // in screen coordinates
  int fbWidth_ = 0, fbHeight_ = 0;
};

}  // namespace backends::desktop

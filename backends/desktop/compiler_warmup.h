// Gets the GL driver's shader compiler ready on a helper thread while the
// window and its context come up. A process's first shader compile pays
// for the compiler's own set-up (3.5-4 ms on Mesa, whatever the shader):
// done here, in a small context of its own on the window system's display,
// the renderer's first compile on the main thread finds it done. Where any
// step is missing (no EGL, no context without a surface) it does nothing.
#pragma once

namespace backends::desktop {

class CompilerWarmUp {
 public:
  CompilerWarmUp() = default;
  CompilerWarmUp(const CompilerWarmUp&) = delete;
  CompilerWarmUp& operator=(const CompilerWarmUp&) = delete;
  // Lets its context go: call once the window's context has compiled a
  // shader (the driver keeps its compiler while a context has used it).
  ~CompilerWarmUp();

  // On the helper thread, once glfwInit has connected to the X server:
  // makes its context current there, compiles one small shader, and
  // leaves it current nowhere.
  void Run();

 private:
  void* display_ = nullptr;  // EGLDisplay, the window's
  void* context_ = nullptr;  // EGLContext
};

}  // namespace backends::desktop

/*
 * Makes a small OpenGL ES 3 context through EGL, compiles a trivial vertex shader in it, and keeps
 * the context until destruction.
 */
#include "backends/desktop/compiler_warmup.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include <cstring>

namespace backends::desktop {

void CompilerWarmUp::Run() {
  // The native display GLFW hands to EGL, so this is its EGLDisplay: its
  // eglInitialize (or this one) waits for the other, and the driver is
  // loaded once.
  Display* x11 = glfwGetX11Display();
  if (!x11) return;
  EGLDisplay display = eglGetDisplay(x11);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  // The context is made current without a surface below, which EGL allows only with this
  // extension.
  if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context")) return;
  const EGLint want[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint found = 0;
  // eglChooseConfig can succeed with zero matches, so the count is checked too.
  if (!eglChooseConfig(display, want, &config, 1, &found) || found < 1) return;
  // The bound API is per-thread state and decides what kind of context eglCreateContext makes.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return;
  const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
  if (context == EGL_NO_CONTEXT) return;
  // Stored before eglMakeCurrent, so the destructor frees the context even if that call fails; the
  // earlier returns leave both null.
  display_ = display;
  context_ = context;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) return;
  const char* source = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
  const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);  // done, not just queued
  glDeleteShader(shader);
  // A context still current on this thread could not be fully destroyed from another.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

CompilerWarmUp::~CompilerWarmUp() {
  // No eglTerminate here: the display is shared with GLFW, whose window context would go too.
  if (context_)
    eglDestroyContext(static_cast<EGLDisplay>(display_), static_cast<EGLContext>(context_));
}

}  // namespace backends::desktop

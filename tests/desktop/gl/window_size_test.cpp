// The window's sizes come from the window system's reports, not from asking
// it every frame: a resize made after the window opened still reaches them.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "backends/desktop/window.h"

namespace {

using backends::desktop::Window;

TEST(WindowSize, FramebufferFollowsAResizeOnceReported) {
  Window window;
  std::string error;
  if (!window.Open(120, 80, "turnroll-window-size", false, error)) GTEST_SKIP() << error;
  int width = 0, height = 0;
  window.FramebufferSize(width, height);
  EXPECT_EQ(width, 120);
  EXPECT_EQ(height, 80);

  // The window's context is the current one; resize it behind the Window's back.
  glfwSetWindowSize(glfwGetCurrentContext(), 200, 150);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  do {
    window.PollEvents();
    window.FramebufferSize(width, height);
    if (width == 200 && height == 150) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < until);
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 150);
}

}  // namespace

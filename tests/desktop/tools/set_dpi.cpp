// set_dpi DPI: gives the X display's root the resource "Xft.dpi: DPI", which
// is how an X desktop tells programs its scale (192 is 200 %). The X
// server must keep it when this program leaves (Xvfb -noreset).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2 || std::atoi(argv[1]) <= 0) {
    std::fprintf(stderr, "usage: set_dpi DPI\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "set_dpi: no display\n");
    return 2;
  }
  const std::string resources = std::string("Xft.dpi:\t") + argv[1] + "\n";
  XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                  static_cast<int>(resources.size()));
  XCloseDisplay(display);
  return 0;
}

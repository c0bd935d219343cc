// The game's side of tests/web/sound_cross.sh: a few plays through the web
// build's own device and its posts, built with Emscripten and run under node,
// where the test's turnrollPost stands in for the worker glue's.
#include <cmath>

#include "backends/web/page_sound.h"

int main() {
  backends::web::PageSound sound(backends::web::PagePost());
  engine::AudioSource ball, button;
  engine::AudioClip hop{"hop", 22050, {0.5f, -2.0f, NAN, 1.0f}};
  engine::AudioClip gem{"gem", 44100, {}};
  sound.Play(ball, hop, 0.8f, true);
  sound.Play(button, gem, 1, false);  // not made yet: nothing goes
  gem.samples = {0.25f, -0.25f};
  sound.Play(button, gem, 0.5f, false);
  sound.Play(ball, hop, 3, true);
  sound.Play(ball, gem, 0, true);  // muted
  return 0;
}

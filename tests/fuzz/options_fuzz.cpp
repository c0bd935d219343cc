// The simulator's and the desktop game's command lines on any arguments
// (one per line of the input). Whatever runs gets finite times and counts
// inside their ranges; whatever does not gets a message and exit code 2.
#include <cmath>
#include <string>
#include <vector>

#include "apps/turnroll-sim/options.h"
#include "apps/turnroll/options.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A template because the two parsers return separate result types that share exitCode and message.
// Code 0 passes as well as 2, but either way the message must not be empty.
template <typename Result>
void CheckRefusal(const Result& parsed) {
  fuzz::Check(parsed.exitCode == 0 || parsed.exitCode == 2, "the exit code is 0 or 2");
  fuzz::Check(!parsed.message.empty(), "a program that does not run says why");
}

void CheckAds(const sdk::AdsSettings& ads) {
  fuzz::Check(std::isfinite(ads.delaySeconds) && ads.delaySeconds >= 0,
              "the ads' delay is finite and not negative");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  std::vector<std::string> words;
  // With <= an empty input still gives one empty word, and "a\n" gives "a" and "". The step past
  // the last line sets at to size + 1, which ends the loop.
  for (size_t at = 0; at <= text.size() && words.size() < 64;) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    // Copied, since a view into the input has no null at its end for argv to rely on.
    words.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<const char*> argv{"turnroll"};
  // These pointers reach into the strings of words, so words must not change until both parsers
  // have run.
  for (const std::string& w : words) argv.push_back(w.c_str());
  // Counted before the closing null goes in, as main gets it: two words give argc 3 and argv[3]
  // null.
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);

  const sim::ParseResult simulator = sim::ParseOptions(argc, argv.data());
  if (const auto& o = simulator.options) {
    fuzz::Check(o->fps >= 1 && o->fps <= 1000, "the simulator's frame rate is in range");
    fuzz::Check(o->rounds >= 1, "the simulator plays at least one round");
    // Infinity would pass the comparison alone, hence isfinite. Zero fails here, while the
    // desktop's times below may be 0.
    fuzz::Check(std::isfinite(o->maxSeconds) && o->maxSeconds > 0,
                "the simulator's time limit is finite and above 0");
    fuzz::Check(std::isfinite(o->botErrorMs) && o->botErrorMs >= 0,
                "the bot's error is finite and not negative");
    CheckAds(o->ads);
  } else {
    CheckRefusal(simulator);
  }

  const turnroll::ParseResult desktop = turnroll::ParseOptions(argc, argv.data());
  if (const auto& o = desktop.options) {
    fuzz::Check(std::isfinite(o->after) && o->after >= 0, "the screenshot's time is finite");
    fuzz::Check(std::isfinite(o->seconds) && o->seconds >= 0, "the game's length is finite");
    fuzz::Check(std::isfinite(o->botErrorMs) && o->botErrorMs >= 0,
                "the bot's error is finite and not negative");
    fuzz::Check(o->width > 0 && o->height > 0, "the window has a size");
    CheckAds(o->ads);
  } else {
    CheckRefusal(desktop);
  }
  return 0;
}

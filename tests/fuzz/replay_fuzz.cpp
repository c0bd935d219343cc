// A replay's decoder on any bytes, as a file and as a link's fragment: both
// come from outside (a shared link is anyone's). A replay it accepts keeps
// the limits the player relies on, encodes, and decodes again to itself, as
// a file and as a link.
#include <span>
#include <string>
#include <string_view>

#include "game/replay/replay.h"
#include "game/replay/watch_link.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckAccepted(const game::Replay& replay) {
  fuzz::Check(replay.frameTicks.size() <= game::kMaxReplayFrames, "a replay's frames stay bounded");
  std::uint32_t previous = 0;
  bool first = true;
  for (const game::ReplayEvent& e : replay.events) {
    fuzz::Check(e.frame < replay.frameTicks.size(), "an event falls on a recorded frame");
    fuzz::Check(first || e.frame > previous, "events run in frame order, one a frame");
    fuzz::Check(e.input != 0 && (e.input & ~game::kReplayInputMask) == 0,
                "an event holds known inputs only");
    previous = e.frame;
    first = false;
  }
  for (std::uint8_t ticks : replay.frameTicks)
    fuzz::Check(ticks <= game::kMaxFrameTicks, "a frame is no longer than the engine's longest");
  const auto bytes = game::EncodeReplay(replay);
  std::string error;
  const auto again = game::DecodeReplay(bytes, &error);
  fuzz::Check(again && *again == replay, "an accepted replay encodes and decodes to itself");
  const auto linked = game::ReplayFromLinkFragment(game::ReplayLinkFragment(replay), &error);
  fuzz::Check(linked && *linked == replay, "an accepted replay survives its link");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  if (const auto replay = game::DecodeReplay({data, size}, &error)) {
    CheckAccepted(*replay);
  } else {
    fuzz::Check(!error.empty(), "a refused replay says why");
  }
  error.clear();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto replay = game::ReplayFromLinkFragment(text, &error)) {
    CheckAccepted(*replay);
  } else {
    fuzz::Check(!error.empty(), "a refused link says why");
  }
  return 0;
}

// A round as it can be played again: the build that played it, both random
// seeds, the little of the player's progress the round reads, the real time
// of every frame in whole ticks and the frames in which the pointer went down
// or up. The game is deterministic, so feeding those frames to a fresh world
// prepared on the same seeds plays the same round to the same end.
//
// On disk (and in a link) a replay is a small binary record: a magic, a
// format version, the fields, the frame times run-length encoded, the events
// as frame deltas, and a CRC-32 of everything before it. Decoding refuses
// damaged, truncated or foreign bytes with one line that says why.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The game's own version: a replay made by another one may play differently.
inline constexpr std::string_view kGameVersion = "1.0";

// Frame times are whole ticks: fine enough not to be felt, and whole
// divisors of 30, 60, 120 and 144 frames a second so steady rates compress
// to one run.
inline constexpr int kTicksPerSecond = 1440;
inline constexpr int kMaxFrameTicks = 144;  // the engine's longest frame, 0.1 s

// Real seconds of a frame of `ticks`, the same float everywhere.
inline float TickSeconds(int ticks) {
  return static_cast<float>(ticks) / static_cast<float>(kTicksPerSecond);
}

enum class ReplayPlatform : std::uint8_t { Native = 0, Web = 1 };
ReplayPlatform ThisReplayPlatform();
const char* ReplayPlatformName(ReplayPlatform platform);  // "native", "web"

enum class ReplayEnd : std::uint8_t { Missed = 1, RolledOff = 2 };
const char* ReplayEndName(ReplayEnd end);  // "missed", "rolledOff"

// What happened in one frame besides its time.
enum ReplayInput : std::uint8_t {
  kReplayPress = 1,    // the pointer went down
  kReplayRelease = 2,  // the pointer went up
  // The round started just before this frame (a tool's tap on the start
  // area), or during it (the player's release on it).
  kReplayStartBefore = 4,
  kReplayStartDuring = 8,
};
inline constexpr std::uint8_t kReplayInputMask = 15;

struct ReplayEvent {
  std::uint32_t frame = 0;  // index into the replay's frames
  std::uint8_t input = 0;   // ReplayInput bits
  bool operator==(const ReplayEvent&) const = default;
};

// What the round reads from the player's progress and the running game.
struct ReplayStart {
  int theme = 0;  // the theme in use when the round started
  int activeBall = 0, activeFloor = 0;
  bool tutorialDone = true;
  // For the menu's look while the round is prepared; not for the round.
  int gemCount = 0, bestScore = 0, roundsPlayed = 0, unlockedItems = 0;
  // The round was prepared during its first frame (the launch, a button
  // pressed by the pointer) rather than before it (a tool's tap).
  bool preparedDuring = false;
  bool operator==(const ReplayStart&) const = default;
};

struct ReplayResult {
  int points = 0;
  int gems = 0;
  ReplayEnd end = ReplayEnd::Missed;
  std::uint32_t frames = 0;  // from the round's preparation to its end, both counted
  float seconds = 0;         // game seconds of rolling
  bool operator==(const ReplayResult&) const = default;
};

struct Replay {
  std::string version{kGameVersion};
  ReplayPlatform platform = ThisReplayPlatform();
  std::uint64_t trackSeed = 0, playSeed = 0;
  ReplayStart start;
  std::vector<std::uint8_t> frameTicks;  // one per frame, 0..kMaxFrameTicks
  std::vector<ReplayEvent> events;       // in frame order, one per frame at most
  ReplayResult result;                   // as the round ended when it was recorded
  bool operator==(const Replay&) const = default;
};

// A replay from this very build and platform: one that plays differently is
// a fault of the game, not a change between versions.
bool MadeByThisBuild(const Replay& replay);

std::vector<std::uint8_t> EncodeReplay(const Replay& replay);
// The replay in `bytes`, or nothing with one line in `error`.
std::optional<Replay> DecodeReplay(std::span<const std::uint8_t> bytes, std::string* error);

// Longer rounds are not kept (about half an hour at 144 frames a second),
// and files larger than this are not replays.
inline constexpr std::uint32_t kMaxReplayFrames = 1 << 18;
inline constexpr std::size_t kMaxReplayBytes = 1 << 20;

}  // namespace game

/*
 * Packs a replay into a flat byte string, reads it back, and sets up a game to play it. Encode and
 * Decode must keep the same field order, since nothing but the leading magic labels the data. The
 * ball and floor reach the game through SeedStore, the seeds through BeginRound.
 */
#include "game/replay/watch_standin.h"

#include <cstring>

#include "game/play/game_controller.h"

namespace game::replay {

namespace {
constexpr char kMagic[4] = {'T', 'R', 'R', 'P'};
template <class T>
void Put(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// Leaves both `in` and `v` untouched when too few bytes remain.
template <class T>
bool Take(std::string_view& in, T& v) {
  if (in.size() < sizeof v) return false;
  std::memcpy(&v, in.data(), sizeof v);
  in.remove_prefix(sizeof v);
  return true;
}
}  // namespace

std::string Encode(const Replay& r) {
  std::string out(kMagic, 4);
  Put(out, r.trackSeed);
  Put(out, r.playSeed);
  Put(out, static_cast<int32_t>(r.ballIndex));
  Put(out, static_cast<int32_t>(r.floorTheme));
  Put(out, static_cast<uint32_t>(r.frameSeconds.size()));
  for (float f : r.frameSeconds) Put(out, f);
  Put(out, static_cast<uint32_t>(r.tapFrames.size()));
  for (uint32_t t : r.tapFrames) Put(out, t);
  return out;
}

bool Decode(std::string_view in, Replay& r, std::string& error) {
  if (in.size() < 4 || std::memcmp(in.data(), kMagic, 4) != 0) {
    error = "not a replay";
    return false;
  }
  in.remove_prefix(4);
  int32_t ball = 0, theme = 0;
  uint32_t frames = 0, taps = 0;
  // The frame count is checked by division before the resize, so a false count can't force a huge
  // allocation: 10 bytes left allow at most 2 floats. The unchecked Take calls below rely on it.
  if (!Take(in, r.trackSeed) || !Take(in, r.playSeed) || !Take(in, ball) || !Take(in, theme) ||
      !Take(in, frames) || frames > in.size() / sizeof(float)) {
    error = "the replay is cut short";
    return false;
  }
  r.ballIndex = ball;
  r.floorTheme = theme;
  r.frameSeconds.resize(frames);
  for (float& f : r.frameSeconds) Take(in, f);
  if (!Take(in, taps) || taps > in.size() / sizeof(uint32_t)) {
    error = "the replay is cut short";
    return false;
  }
  r.tapFrames.resize(taps);
  for (uint32_t& t : r.tapFrames) Take(in, t);
  return true;
}

void SeedStore(const Replay& r, engine::PreferenceStore& store) {
  store.SetInt("ShowTutorial", 0);
  store.SetInt("ActiveBall", r.ballIndex);
  store.SetInt("ActiveFloor", r.floorTheme);
}

// The seeds go in before rolling starts.
void BeginRound(const Replay& r, GameController& game) {
  game.PrepareRound(r.trackSeed, r.playSeed);
  game.StartRolling();
}

}  // namespace game::replay

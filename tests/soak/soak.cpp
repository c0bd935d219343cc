// turnroll-soak: mixed play for a long time, checking that nothing piles up.
//
// The random bot plays round after round on a progress folder of its own.
// Between rounds the script of a player visits the shop (both catalogues, a
// tile of each), the settings (the sound off and on again), the rewarded
// video and the share button, in turns. After every round, on the menu, it
// counts the scene's objects, the pool's instances, the live tweens, the
// running sequences and the resident memory; after the first rounds none of
// them may grow. Prints its figures; exits 1 when something grew, 2 on bad
// options.
//
//   turnroll-soak --rounds 30000     the full soak (about 6 minutes of CPU)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "apps/turnroll-sim/session.h"
#include "game/play/game_controller.h"
#include "host/bot.h"
#include "host/option_parsing.h"

namespace {

namespace fs = std::filesystem;

struct Counts {
  long objects = 0, pool = 0, tweens = 0, sequences = 0;
  long residentKb = 0;
};

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

Counts Take(sim::Session& session) {
  engine::Engine& engine = session.engine();
  Counts c;
  c.objects = static_cast<long>(engine.scene().objectCount());
  if (const engine::ObjectPool* pool = engine.FindPool("MainPool"))
    c.pool = static_cast<long>(pool->instanceCount());
  c.tweens = static_cast<long>(engine.tweens().activeCount());
  c.sequences = static_cast<long>(engine.sequences().size());
  c.residentKb = ResidentKb();
  return c;
}

class Player {
 public:
  Player(sim::Session& session, uint64_t seed) : session_(session), bot_(seed) {}

  void Wait(double seconds) { session_.Run(seconds); }
  // Presses the object's control as a player would, waiting up to two
  // seconds for it to become touchable (a screen still sliding in).
  bool Press(std::string_view name) {
    for (int i = 0; i < 120; ++i) {
      if (session_.Press(name)) return true;
      session_.Frame();
    }
    std::fprintf(stderr, "turnroll-soak: %.*s never became touchable\n",
                 static_cast<int>(name.size()), name.data());
    return false;
  }
  // A round with the random bot, from the menu to the score screen.
  bool PlayRound() {
    game::GameController& game = session_.controller();
    if (!Press("StartGameCollider")) return false;
    for (int i = 0; i < 60 * 600 && !game.gameOver; ++i) {
      engine::InputFrame input;
      input.pointerDown = input.pointerHeld = bot_.WantsTap(session_.engine(), game);
      session_.Frame(input);
    }
    if (!game.gameOver) game.GameOver(false);  // a rare endless round
    for (int i = 0; i < 120 && !game.mainScoreScreen->activeSelf(); ++i) session_.Frame();
    Wait(1.0);
    return true;
  }
  bool VisitShop(int turn) {
    if (!Press("ShopButton")) return false;
    Wait(1.0);
    const bool ok = Press(turn % 2 ? "FloorsTab" : "BallsTab") &&
                    Press((turn % 2 ? "FloorItem" : "BallItem") + std::to_string(turn % 5));
    Wait(0.3);
    return ok && Press("ShopBackButton") && (Wait(1.0), true);
  }
  bool VisitSettings() {
    if (!Press("SettingsButton")) return false;
    Wait(1.0);
    const bool ok = Press("SoundButton") && Press("SoundButton");
    return ok && Press("SettingsBackButton") && (Wait(1.0), true);
  }
  // Watched to its end (it pays and closes itself), or closed early.
  bool WatchVideo(bool toTheEnd) {
    if (!Press("VideoButton")) return false;
    if (toTheEnd) {
      Wait(7.0);
      return true;
    }
    Wait(2.0);
    return Press("VideoCloseButton") && (Wait(1.0), true);
  }
  bool Share() {
    if (!Press("ShareButton")) return false;
    Wait(0.5);
    return true;
  }
  bool Replay() { return Press("ReplayButton") && (Wait(2.0), true); }

 private:
  sim::Session& session_;
  host::RandomBot bot_;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr, "turnroll-soak: %s\nusage: turnroll-soak [--rounds N] [--seed N]\n",
               problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 1000;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg != "--rounds" && arg != "--seed") return Usage("unknown option " + std::string(arg));
    if (i + 1 >= argc) return Usage(std::string(arg) + " needs a value");
    const std::string_view value = argv[++i];
    std::string problem;
    if (arg == "--rounds") {
      problem = host::ParseInteger<int>("--rounds", value, 1, 10'000'000, rounds);
    } else {
      problem = host::ParseInteger<uint64_t>("--seed", value, 0,
                                             std::numeric_limits<uint64_t>::max(), seed);
    }
    if (!problem.empty()) return Usage(problem);
  }

  std::string pattern = (fs::temp_directory_path() / "turnroll-soak-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return Usage("cannot create a temporary progress folder");
  const fs::path folder = pattern;
  int exitCode = 0;
  {
    sim::SessionConfig config;
    config.seed = seed;
    config.progressFolder = folder;
    config.tutorialDone = true;
    config.ads.mode = sdk::AdsSettings::Mode::Always;
    sim::Session session(config);
    Player player(session, seed);
    player.Wait(1.5);

    // The first rounds set the highs: pools fill, the shop's and the
    // settings' first visits, the store's first slots.
    const int warmUp = std::max(1, std::min(100, rounds / 10));
    Counts high, first, last;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    int played = 0;
    for (int round = 1; round <= rounds && exitCode == 0; ++round) {
      bool ok = true;
      if (round % 4 == 1) ok = player.VisitShop(round / 4);
      if (ok && round % 4 == 3) ok = player.VisitSettings();
      ok = ok && player.PlayRound();
      if (ok && round % 6 == 2) ok = player.WatchVideo(round % 12 == 2);
      if (ok && round % 6 == 5) ok = player.Share();
      ok = ok && player.Replay();
      if (!ok) {
        exitCode = 1;
        break;
      }
      ++played;
      // What the headless platform records for inspection, inspected.
      session.platform().shares.clear();
      session.platform().toasts.clear();
      session.platform().openedUrls.clear();

      const Counts now = Take(session);
      if (round == warmUp) first = now;
      last = now;
      if (round <= warmUp) {
        high.objects = std::max(high.objects, now.objects);
        high.pool = std::max(high.pool, now.pool);
        high.tweens = std::max(high.tweens, now.tweens);
        high.sequences = std::max(high.sequences, now.sequences);
        high.residentKb = std::max(high.residentKb, now.residentKb);
        continue;
      }
      // Memory may settle by a few pages; growth of a megabyte is a leak.
      constexpr long kResidentSlackKb = 1024;
      const struct {
        const char* what;
        long now, high;
      } checks[] = {{"scene objects", now.objects, high.objects},
                    {"pool instances", now.pool, high.pool},
                    {"live tweens", now.tweens, high.tweens},
                    {"running sequences", now.sequences, high.sequences},
                    {"resident KB", now.residentKb, high.residentKb + kResidentSlackKb}};
      for (const auto& c : checks) {
        if (c.now <= c.high) continue;
        std::fprintf(stderr, "turnroll-soak: after round %d, %s grew to %ld (at most %ld)\n", round,
                     c.what, c.now, c.high);
        exitCode = 1;
      }
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf(
        "rounds %d (warm-up %d), game time %.0f s, %.1f s of CPU, %.1f s of wall time\n"
        "after warm-up: objects %ld, pool %ld, tweens %ld, sequences %ld, resident %ld KB\n"
        "at the end:    objects %ld, pool %ld, tweens %ld, sequences %ld, resident %ld KB\n",
        played, warmUp, session.now(), cpu, wall, first.objects, first.pool, first.tweens,
        first.sequences, first.residentKb, last.objects, last.pool, last.tweens, last.sequences,
        last.residentKb);
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return exitCode;
}

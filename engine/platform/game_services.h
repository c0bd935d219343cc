// The platform's game services, kept locally: per leaderboard this device's
// best scores with their dates and the newest report, and the unlocked
// achievements with theirs, written to their own file so they survive
// restarts; a save that fails (a full disk) keeps the previous file and says
// so in one log line. A damaged or edited file yields what can be read, and
// the next save writes it whole again; one that cannot be read at all (a
// folder, a link, a pipe, no permission, too large) is said so once and left
// as it is, the records living in memory for that run.
//
// Initialising signs in a moment later, without a callback, as a phone's
// services do; a sign-in can fail (a setting, for tests and tools), and the
// next Initialize tries again. The two screens are drawn by whoever the
// engine hands in as the presenter (engine/platform/services_screens.h).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Trace;

// How sign-in attempts end: all well, all failing, or the first failing.
enum class SignIn { Succeeds, Fails, FailsOnce };

class GameServices {
 public:
  using Clock = std::function<double()>;         // real seconds
  using WallClock = std::function<long long()>;  // seconds since 1970, UTC
  using Logger = std::function<void(std::string_view)>;

  struct Score {
    long long value = 0;
    long long when = 0;  // seconds since 1970; 0 when not known (older files)
    bool operator==(const Score&) const = default;
  };
  struct Board {
    std::vector<Score> best;      // highest first; of equal scores the older first
    std::optional<Score> newest;  // the last report, whether or not it is among them
  };
  static constexpr size_t kKeptScores = 25;  // per board

  enum class Screen { Leaderboard, Achievements };
  using Presenter = std::function<void(Screen, std::string_view leaderboard)>;

  GameServices(Trace& trace, Clock clock, Logger log = {});
  // Loads the records kept in `file` and keeps them there from now on.
  // Without a file they live in memory only.
  void UseFile(std::string file);
  void SetWallClock(WallClock clock) { wallClock_ = std::move(clock); }
  // The wall clock the services date their records by; others share it.
  long long WallClockNow() const { return wallClock_ ? wallClock_() : 0; }
  void SetSignIn(SignIn outcome) { signIn_ = outcome; }
  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  // Starts a sign-in unless one is under way or done.
  void Initialize();
  bool IsInitialized() const;
  void ReportScore(std::string_view leaderboard, long long score);
  void UnlockAchievement(std::string_view achievement);
  // The platform's own screens; nothing shows before sign-in.
  void ShowLeaderboard(std::string_view leaderboard);
  void ShowAchievements();

  long long BestScore(std::string_view leaderboard) const;
  // The board's records; an empty board when it has none.
  const Board& board(std::string_view leaderboard) const;
  // The newest report's place among the board's best (1 is the top), or 0
  // without one. Equal scores reported earlier stay above it. `listed` says
  // whether it is one of the kept best.
  int NewestRank(std::string_view leaderboard, bool* listed = nullptr) const;
  bool IsUnlocked(std::string_view achievement) const;
  // When it was unlocked (0 when not known), or nothing while locked.
  std::optional<long long> UnlockedAt(std::string_view achievement) const;
  const std::map<std::string, Board, std::less<>>& boards() const { return boards_; }
  const std::map<std::string, long long, std::less<>>& achievements() const { return unlocked_; }

  static constexpr double kSignInSeconds = 1.0;

 private:
  enum class State { SignedOut, SigningIn, SignedIn };
  void Settle() const;
  void Load();
  void Save();
  static void Insert(Board& board, Score score);

  Trace* trace_;
  Clock clock_;
  WallClock wallClock_;
  std::string file_;
  Logger log_;
  Presenter presenter_;
  SignIn signIn_ = SignIn::Succeeds;
  int attempts_ = 0;
  // Sign-in settles when it is next looked at.
  mutable State state_ = State::SignedOut;
  mutable double signInEnds_ = 0;
  mutable bool attemptFails_ = false;
  bool saveFailing_ = false;  // logs once per run of failed saves
  bool keepFile_ = false;     // the file is there but could not be read
  std::map<std::string, Board, std::less<>> boards_;
  std::map<std::string, long long, std::less<>> unlocked_;  // name → when
};

}  // namespace engine

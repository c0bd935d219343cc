// The platform's game services, kept locally: a leaderboard of best scores
// per board and a set of unlocked achievements, written to their own file so
// they survive restarts; a save that fails (a full disk) keeps the previous
// file and says so in one log line. Initialising signs in a moment later, without a
// callback, as a phone's services do.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class Trace;

class GameServices {
 public:
  using Clock = std::function<double()>;  // real seconds
  using Logger = std::function<void(std::string_view)>;

  GameServices(Trace& trace, Clock clock, Logger log = {});
  // Loads the records kept in `file` and keeps them there from now on.
  // Without a file they live in memory only.
  void UseFile(std::string file);

  void Initialize();
  bool IsInitialized() const;
  void ReportScore(std::string_view leaderboard, long long score);
  void UnlockAchievement(std::string_view achievement);

  long long BestScore(std::string_view leaderboard) const;
  bool IsUnlocked(std::string_view achievement) const;
  const std::map<std::string, long long, std::less<>>& bestScores() const { return best_; }
  const std::set<std::string, std::less<>>& achievements() const { return unlocked_; }

  static constexpr double kSignInSeconds = 1.0;

 private:
  void Load();
  void Save();

  Trace* trace_;
  Clock clock_;
  std::string file_;
  Logger log_;
  double signedInAt_ = -1;
  bool saveFailing_ = false;  // logs once per run of failed saves
  std::map<std::string, long long, std::less<>> best_;
  std::set<std::string, std::less<>> unlocked_;
};

}  // namespace engine

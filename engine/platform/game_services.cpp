#include "engine/platform/game_services.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/trace.h"
#include "engine/storage/durable_file.h"

namespace engine {

namespace {
// Names are the game's own identifiers; anything else in the file is noise.
bool IsName(std::string_view s) {
  if (s.empty() || s.size() > 128) return false;
  for (const char c : s) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
      return false;
  }
  return true;
}
}  // namespace

GameServices::GameServices(Trace& trace, Clock clock, Logger log)
    : trace_(&trace), clock_(std::move(clock)), log_(std::move(log)) {}

void GameServices::UseFile(std::string file) {
  file_ = std::move(file);
  saveFailing_ = false;
  best_.clear();
  unlocked_.clear();
  Load();
}

void GameServices::Initialize() {
  if (signedInAt_ < 0) signedInAt_ = clock_() + kSignInSeconds;
}

bool GameServices::IsInitialized() const { return signedInAt_ >= 0 && clock_() >= signedInAt_; }

void GameServices::ReportScore(std::string_view leaderboard, long long score) {
  if (auto e = trace_->Event("service")) {
    e.Str("call", "reportScore").Str("name", leaderboard).Int("value", score);
  }
  if (!IsName(leaderboard)) return;
  auto it = best_.find(leaderboard);
  if (it != best_.end() && it->second >= score) return;
  best_[std::string(leaderboard)] = score;
  Save();
}

void GameServices::UnlockAchievement(std::string_view achievement) {
  if (auto e = trace_->Event("service")) e.Str("call", "unlock").Str("name", achievement);
  if (!IsName(achievement) || unlocked_.count(achievement)) return;
  unlocked_.emplace(achievement);
  Save();
}

long long GameServices::BestScore(std::string_view leaderboard) const {
  auto it = best_.find(leaderboard);
  return it == best_.end() ? 0 : it->second;
}

bool GameServices::IsUnlocked(std::string_view achievement) const {
  return unlocked_.count(achievement) != 0;
}

// Format: one record per line, "score NAME VALUE" or "unlock NAME".
void GameServices::Load() {
  if (file_.empty()) return;
  std::ifstream in(file_);
  if (!in) return;  // first launch
  std::string line;
  int bad = 0;
  for (int n = 0; std::getline(in, line) && n < 10000; ++n) {
    std::istringstream fields(line);
    std::string kind, name;
    long long value = 0;
    fields >> kind >> name;
    if (!IsName(name)) {
      bad += line.empty() ? 0 : 1;
    } else if (kind == "score" && (fields >> value)) {
      best_[name] = std::max(best_[name], value);
    } else if (kind == "unlock") {
      unlocked_.insert(name);
    } else {
      ++bad;
    }
  }
  if (bad && log_)
    log_("game services: skipped " + std::to_string(bad) + " unreadable records in " + file_);
}

void GameServices::Save() {
  if (file_.empty()) return;
  std::string records, error;
  for (const auto& [name, value] : best_)
    records += "score " + name + ' ' + std::to_string(value) + '\n';
  for (const auto& name : unlocked_) records += "unlock " + name + '\n';
  if (durable::ReplaceFile(file_, records, error)) {
    saveFailing_ = false;
    return;
  }
  // One line per run of failures: a full disk fails every round's save.
  if (!saveFailing_ && log_)
    log_("game services: cannot save " + file_ + " (" + error +
         "); the records are kept for this run");
  saveFailing_ = true;
}

}  // namespace engine

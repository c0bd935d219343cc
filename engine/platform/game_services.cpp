#include "engine/platform/game_services.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <vector>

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

// A date from the file: before 1970 or after the year 9999 is not one.
long long CheckedDate(long long when) { return when >= 0 && when <= 253402300799LL ? when : 0; }

// More than any honest file holds (25 scores a board, a few boards).
constexpr size_t kMaxFileBytes = 1 << 20;

// The next field of `line` (split at white space), taken off it; empty at
// the end.
std::string_view NextField(std::string_view& line) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t at = 0;
  while (at < line.size() && space(line[at])) ++at;
  size_t end = at;
  while (end < line.size() && !space(line[end])) ++end;
  const std::string_view field = line.substr(at, end - at);
  line.remove_prefix(end);
  return field;
}

// A whole field as a number (a leading '+' allowed); false when it is not
// one or does not fit.
bool ParseNumber(std::string_view field, long long& out) {
  if (field.size() > 1 && field[0] == '+' && field[1] != '-') field.remove_prefix(1);
  const char* end = field.data() + field.size();
  const auto [rest, error] = std::from_chars(field.data(), end, out);
  return error == std::errc() && rest == end;
}

bool Ranks(const GameServices::Score& a, const GameServices::Score& b) {
  return a.value != b.value ? a.value > b.value : a.when < b.when;
}

}  // namespace

GameServices::GameServices(Trace& trace, Clock clock, Logger log)
    : trace_(&trace),
      clock_(std::move(clock)),
      wallClock_([] { return static_cast<long long>(std::time(nullptr)); }),
      log_(std::move(log)) {}

void GameServices::UseFile(std::string file) {
  file_ = std::move(file);
  saveFailing_ = false;
  keepFile_ = false;
  boards_.clear();
  unlocked_.clear();
  Load();
}

void GameServices::Settle() const {
  if (state_ != State::SigningIn || clock_() < signInEnds_) return;
  state_ = attemptFails_ ? State::SignedOut : State::SignedIn;
  if (auto e = trace_->Event("signIn")) e.Str("result", attemptFails_ ? "failed" : "signedIn");
}

void GameServices::Initialize() {
  Settle();
  if (state_ != State::SignedOut) return;
  attemptFails_ = signIn_ == SignIn::Fails || (signIn_ == SignIn::FailsOnce && attempts_ == 0);
  ++attempts_;
  state_ = State::SigningIn;
  signInEnds_ = clock_() + kSignInSeconds;
  if (auto e = trace_->Event("signIn")) e.Str("result", "started");
}

bool GameServices::IsInitialized() const {
  Settle();
  return state_ == State::SignedIn;
}

void GameServices::Insert(Board& board, Score score) {
  auto at = std::upper_bound(board.best.begin(), board.best.end(), score, Ranks);
  board.best.insert(at, score);
  if (board.best.size() > kKeptScores) board.best.resize(kKeptScores);
}

void GameServices::ReportScore(std::string_view leaderboard, long long score) {
  if (auto e = trace_->Event("service")) {
    e.Str("call", "reportScore").Str("name", leaderboard).Int("value", score);
  }
  if (!IsName(leaderboard)) return;
  auto it = boards_.find(leaderboard);
  if (it == boards_.end()) it = boards_.emplace(std::string(leaderboard), Board{}).first;
  const Score record{score, CheckedDate(wallClock_())};
  Insert(it->second, record);
  it->second.newest = record;
  Save();
}

void GameServices::UnlockAchievement(std::string_view achievement) {
  if (auto e = trace_->Event("service")) e.Str("call", "unlock").Str("name", achievement);
  if (!IsName(achievement) || unlocked_.count(achievement)) return;
  unlocked_.emplace(achievement, CheckedDate(wallClock_()));
  Save();
}

void GameServices::ShowLeaderboard(std::string_view leaderboard) {
  if (IsInitialized() && presenter_) presenter_(Screen::Leaderboard, leaderboard);
}

void GameServices::ShowAchievements() {
  if (IsInitialized() && presenter_) presenter_(Screen::Achievements, {});
}

const GameServices::Board& GameServices::board(std::string_view leaderboard) const {
  static const Board kEmpty;
  auto it = boards_.find(leaderboard);
  return it == boards_.end() ? kEmpty : it->second;
}

long long GameServices::BestScore(std::string_view leaderboard) const {
  const Board& b = board(leaderboard);
  return b.best.empty() ? 0 : b.best.front().value;
}

int GameServices::NewestRank(std::string_view leaderboard, bool* listed) const {
  const Board& b = board(leaderboard);
  if (listed) *listed = false;
  if (!b.newest) return 0;
  auto it = std::find(b.best.begin(), b.best.end(), *b.newest);
  if (it != b.best.end()) {
    if (listed) *listed = true;
    return static_cast<int>(it - b.best.begin()) + 1;
  }
  // Dropped from the kept best: below every one that is as good.
  const auto above = std::count_if(b.best.begin(), b.best.end(),
                                   [&](const Score& s) { return s.value >= b.newest->value; });
  return static_cast<int>(above) + 1;
}

bool GameServices::IsUnlocked(std::string_view achievement) const {
  return unlocked_.count(achievement) != 0;
}

std::optional<long long> GameServices::UnlockedAt(std::string_view achievement) const {
  auto it = unlocked_.find(achievement);
  if (it == unlocked_.end()) return std::nullopt;
  return it->second;
}

// One record per line:
//   best NAME VALUE WHEN     one of a board's best scores
//   newest NAME VALUE WHEN   the board's last report
//   unlock NAME WHEN         an unlocked achievement
// Files of the first version hold "score NAME VALUE" (the best alone) and
// "unlock NAME", without dates.
void GameServices::Load() {
  if (file_.empty()) return;
  std::vector<std::uint8_t> bytes;
  std::string error;
  switch (durable::ReadFile(file_, kMaxFileBytes, bytes, error)) {
    case durable::ReadStatus::kMissing:
      return;  // first launch
    case durable::ReadStatus::kRead:
      break;
    case durable::ReadStatus::kTooLarge:
    case durable::ReadStatus::kUnreadable:
      // Records that may be there are not written over with fewer.
      keepFile_ = true;
      if (log_)
        log_("game services: cannot read " + file_ + " (" + error +
             "); this run's records are kept in memory and the file is left as it is");
      return;
  }
  const std::string text(bytes.begin(), bytes.end());
  int bad = 0;
  for (size_t start = 0; start < text.size();) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    const std::string_view line(text.data() + start, stop - start);
    start = stop + 1;
    std::string_view fields = line;
    const std::string_view kind = NextField(fields);
    const std::string name(NextField(fields));
    long long value = 0, when = 0;
    const bool named = IsName(name);
    if (kind == "best" || kind == "newest" || kind == "score") {
      const bool dated = kind != "score";
      if (!named || !ParseNumber(NextField(fields), value) ||
          (dated && !ParseNumber(NextField(fields), when)) || !NextField(fields).empty()) {
        ++bad;
        continue;
      }
      Board& board = boards_[name];
      const Score record{value, CheckedDate(when)};
      if (kind == "newest") {
        board.newest = record;
      } else {
        board.best.push_back(record);
      }
    } else if (kind == "unlock" && named) {
      if (!ParseNumber(NextField(fields), when)) when = 0;
      unlocked_[name] = CheckedDate(when);
    } else if (!line.empty()) {
      ++bad;
    }
  }
  // An edited file may hold them in any order, and too many.
  for (auto& [name, board] : boards_) {
    std::stable_sort(board.best.begin(), board.best.end(), Ranks);
    if (board.best.size() > kKeptScores) board.best.resize(kKeptScores);
  }
  if (bad && log_)
    log_("game services: skipped " + std::to_string(bad) + " unreadable records in " + file_);
}

void GameServices::Save() {
  if (file_.empty() || keepFile_) return;
  std::string records, error;
  auto score = [&](const char* kind, const std::string& name, const Score& s) {
    records += std::string(kind) + ' ' + name + ' ' + std::to_string(s.value) + ' ' +
               std::to_string(s.when) + '\n';
  };
  for (const auto& [name, board] : boards_) {
    for (const Score& s : board.best) score("best", name, s);
    if (board.newest) score("newest", name, *board.newest);
  }
  for (const auto& [name, when] : unlocked_)
    records += "unlock " + name + ' ' + std::to_string(when) + '\n';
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

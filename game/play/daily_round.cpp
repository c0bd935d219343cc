// The daily track on the controller: the menu's button prepares the round
// again on the day's track seed; the round counts like any other, and its
// points may become the day's best, kept beside the progress.
#include <vector>

#include "engine/storage/durable_file.h"
#include "engine/ui/icons.h"
#include "game/play/daily_track.h"
#include "game/play/game_controller.h"
#include "game/screens/screen_events.h"

namespace game {

namespace {
constexpr size_t kMostBytes = 64;  // one short line
constexpr float kCaptionRaise = 0.036f;
}  // namespace

void GameController::LoadDailyBest() {
  dailyBestPoints = -1;
  if (dailyFile.empty()) return;
  std::vector<uint8_t> bytes;
  std::string error;
  const auto read = engine::durable::ReadFile(dailyFile, kMostBytes, bytes, error);
  if (read == engine::durable::ReadStatus::kMissing) return;
  std::optional<daily::Best> best;
  if (read == engine::durable::ReadStatus::kRead)
    best = daily::ParseBest({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  if (!best) {
    engine().Log("daily: " + dailyFile + " is no day's best" +
                 (error.empty() ? std::string() : " (" + error + ")") + "; it is left as it is");
    return;
  }
  dailyBestDay = best->day;
  dailyBestPoints = best->points;
}

void GameController::ShowDailyButton() {
  if (!dailyButton) return;
  dailyButton->SetActive(showTutorial == 0);
  const long long today = daily::DayOf(engine().services().WallClockNow());
  if (dailyIcon) {
    const bool chosen = dailyRound && dailyDay == today;
    dailyIcon->text =
        engine::ui::IconText(chosen ? engine::ui::Icon::Check : engine::ui::Icon::Daily);
  }
  const bool bestShown = dailyBestPoints >= 0 && dailyBestDay == today;
  if (dailyCaption) {
    // One line in the middle, or two with the day's best under it.
    Vector3 at = dailyCaption->transform().localPosition();
    at.y = bestShown ? kCaptionRaise : 0;
    dailyCaption->transform().SetLocalPosition(at);
  }
  if (dailyBestText) {
    const bool shown = bestShown;
    SetText(
        engine(), dailyBestText.get(), "dailyBestText",
        shown ? engine().localization().Get("TODAY'S BEST") + ": " + std::to_string(dailyBestPoints)
              : std::string());
  }
}

void GameController::DailyTrackBtn() {
  PlaySound("button");
  if (showTutorial != 0 || !gameOver) return;
  const long long today = daily::DayOf(engine().services().WallClockNow());
  if (dailyRound && dailyDay == today) return;  // already on it
  const uint64_t playHigh = engine().random().Next();
  PrepareRound(daily::TrackSeed(today), (playHigh << 32) | engine().random().Next());
  dailyRound = true;
  dailyDay = today;
  if (auto e = engine().trace().Event("daily")) e.Str("day", daily::DayName(today));
  ShowDailyButton();
}

void GameController::RecordDailyRound() {
  if (!dailyRound) return;
  dailyRound = false;  // the next round is an ordinary one
  const int points = shownPoints();
  if (dailyBestPoints >= 0 && dailyBestDay == dailyDay && points <= dailyBestPoints) return;
  dailyBestDay = dailyDay;
  dailyBestPoints = points;
  if (dailyFile.empty()) return;
  std::string error;
  if (!engine::durable::ReplaceFile(dailyFile, daily::FormatBest({dailyDay, points}), error))
    engine().Log("daily: cannot save " + dailyFile + " (" + error +
                 "); the day's best is kept for this run");
}

}  // namespace game

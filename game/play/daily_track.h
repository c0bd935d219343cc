// The daily track: the track's random stream seeded from the day (UTC), so
// every player gets the same blocks that day, and the day's best kept in a
// small file of its own beside the progress ("daily.txt": "YYYY-MM-DD points").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game::daily {

// Whole days since 1970-01-01, UTC (negative before it).
long long DayOf(long long secondsSince1970);
uint64_t TrackSeed(long long day);
std::string DayName(long long day);  // "2026-12-24"

struct Best {
  long long day = 0;
  int points = 0;
  bool operator==(const Best&) const = default;
};
// Nothing for text that is not one well-formed line.
std::optional<Best> ParseBest(std::string_view text);
std::string FormatBest(const Best& best);

}  // namespace game::daily

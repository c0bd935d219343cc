/*
 * Turns a clock time into a UTC day number, the day into a track seed, and a best result into one
 * line of text and back. Calendar dates appear only at the text edge: FormatBest goes through
 * DateOf and ParseBest through DaysOf, which undo each other.
 */
#include "game/play/daily_track.h"

#include <charconv>
#include <cstdio>

namespace game::daily {

namespace {

// The civil calendar from a day count and back, for the proleptic Gregorian
// calendar (eras of 400 years, March-based years).
struct Date {
  long long year;
  int month, day;
};

// Adding 719468 counts from 1 March of year 0, so a leap day falls at the end of its year. Day 0
// gives era 4, year 369 of it, day 306 and shifted month 10: 1 January 1970.
Date DateOf(long long days) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long dayOfEra = days - era * 146097;
  const long long yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shifted = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  const int month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  return {yearOfEra + era * 400 + (month <= 2), month, day};
}

long long DaysOf(Date d) {
  const long long year = d.year - (d.month <= 2);
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long yearOfEra = year - era * 400;
  const long long dayOfYear = (153 * (d.month > 2 ? d.month - 3 : d.month + 9) + 2) / 5 + d.day - 1;
  const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Takes exactly this many characters or fails; the text moves on only on success.
template <typename T>
bool ReadNumber(std::string_view& text, size_t digits, T& out) {
  if (text.size() < digits) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + digits, out);
  if (ec != std::errc() || end != text.data() + digits) return false;
  text.remove_prefix(digits);
  return true;
}

bool Expect(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

long long DayOf(long long secondsSince1970) {
  constexpr long long kDay = 86400;
  // Rounds down before 1970 too: plain division would put second -1 in day 0, while this gives
  // -(86400 / 86400) = -1.
  return secondsSince1970 >= 0 ? secondsSince1970 / kDay : -((-secondsSince1970 + kDay - 1) / kDay);
}

// Unsigned arithmetic wraps by definition, so a negative day also has one well-defined seed.
uint64_t TrackSeed(long long day) {
  // splitmix64 of the day, apart from any seed a clock would give.
  uint64_t z = static_cast<uint64_t>(day) + 0xDA11'7AC4'0000'0000ull + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::string DayName(long long day) {
  const Date d = DateOf(day);
  char out[32];
  std::snprintf(out, sizeof out, "%04lld-%02d-%02d", d.year, d.month, d.day);
  return out;
}

std::optional<Best> ParseBest(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  Date date{};
  int points = 0;
  if (!ReadNumber(text, 4, date.year) || !Expect(text, '-') || !ReadNumber(text, 2, date.month) ||
      !Expect(text, '-') || !ReadNumber(text, 2, date.day) || !Expect(text, ' '))
    return std::nullopt;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), points);
  // Refuses a missing number, one too large for an int, and anything left after it, even a space.
  if (ec != std::errc() || end != text.data() + text.size() || points < 0) return std::nullopt;
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return std::nullopt;
  const long long day = DaysOf(date);
  // DaysOf lets a surplus day run on: 31 April becomes 1 May, which comes back as day 1 and is
  // refused.
  if (DateOf(day).day != date.day) return std::nullopt;  // the 31st of a shorter month
  return Best{day, points};
}

std::string FormatBest(const Best& best) {
  return DayName(best.day) + ' ' + std::to_string(best.points) + '\n';
}

}  // namespace game::daily

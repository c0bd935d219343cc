// The UI's icons, by what they mean. They are glyphs of the icon font (the
// engine Font named kIconFont), drawn as distance fields like any text, so
// they stay crisp at any size; the values are that font's code points.
#pragma once

#include <string>

namespace engine::ui {

inline constexpr const char* kIconFont = "icons";

enum class Icon : char32_t {
  Play = 0xE037,
  Replay = 0xE042,
  Shop = 0xEA12,
  Settings = 0xE8B8,
  Leaderboard = 0xF20C,
  Achievements = 0xEA23,
  Rate = 0xE838,
  Like = 0xE87D,
  Share = 0xE80D,
  Video = 0xE63A,
  Back = 0xE5C4,
  SoundOn = 0xE050,
  SoundOff = 0xE04F,
  Lock = 0xE897,
  Gem = 0xEAD5,
  Hand = 0xE913,
  Close = 0xE5CD,
  Check = 0xE5CA,
  Privacy = 0xF0DC,
  Ring = 0xE836,  // a tap's ripple
  ThumbUp = 0xE8DC,
  Follow = 0xE7FE,
  Tutorial = 0xE80C,
  Games = 0xEA28,
  OpenOutside = 0xE89E,  // leaves the game for a store or a page
  Vibration = 0xE62D,
  ReduceMotion = 0xE9C0,
  Daily = 0xE8DF,  // a calendar's day
};

// Every icon, for the tools that bake the icon atlas.
inline constexpr Icon kAllIcons[] = {
    Icon::Play,         Icon::Replay,       Icon::Shop,     Icon::Settings, Icon::Leaderboard,
    Icon::Achievements, Icon::Rate,         Icon::Like,     Icon::Share,    Icon::Video,
    Icon::Back,         Icon::SoundOn,      Icon::SoundOff, Icon::Lock,     Icon::Gem,
    Icon::Hand,         Icon::Close,        Icon::Check,    Icon::Privacy,  Icon::Ring,
    Icon::ThumbUp,      Icon::Follow,       Icon::Tutorial, Icon::Games,    Icon::OpenOutside,
    Icon::Vibration,    Icon::ReduceMotion, Icon::Daily};

// The icon as UTF-8, for a TextMesh whose font is the icon font.
inline std::string IconText(Icon icon) {
  const auto c = static_cast<char32_t>(icon);  // all in the BMP's private use area
  std::string out;
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
  return out;
}

}  // namespace engine::ui

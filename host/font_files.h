// Which font files the game loads, by the engine::Font names its texts use
// (game::SceneAssets, engine::ui::Style). Every language gets the Latin faces
// and the icons; Russian also the Cyrillic of both Latin faces, Chinese and
// Japanese their own CJK face: files of their own that no other language
// loads. Texts fall back glyph by glyph on the faces loaded, so a Japanese
// text finds its kana in the Japanese face whatever font the Chinese switch
// gave it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct FontFileName {
  std::string name;  // the engine::Font's
  std::string file;  // in the fonts folder
  // The face of Debian's font to use where the baked file is missing.
  std::string systemPath = {};
  int systemFace = 0;
  std::string language = {};  // whose own face it is; empty: every language's
};

// For every language, the UI face first: texts without a font use it.
std::vector<FontFileName> BaseFontFiles();
// The faces of `language` (a language of the localization) that only it
// loads; none for most.
std::vector<FontFileName> LanguageFontFiles(std::string_view language);
// The languages that have faces of their own.
inline constexpr const char* kLanguagesWithOwnFonts[] = {"Chinese", "Japanese", "Russian"};

}  // namespace host

#include "host/font_files.h"

namespace host {

namespace {
constexpr const char* kInter = "/usr/share/fonts/opentype/inter/";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
}  // namespace

std::vector<FontFileName> BaseFontFiles() {
  return {{"ui", "turnroll-ui.atlas", std::string(kInter) + "Inter-Bold.otf"},
          {"display", "turnroll-display.atlas", std::string(kInter) + "InterDisplay-ExtraBold.otf"},
          // Icons need their baked atlas: its glyphs fill the line box.
          {"icons", "turnroll-icons.atlas", ""}};
}

std::vector<FontFileName> LanguageFontFiles(std::string_view language) {
  // The faces of Noto's collection: 0 Japanese, 2 Simplified Chinese.
  if (language == "Chinese") return {{"chinese", "turnroll-cjk-zh.atlas", kNotoCjk, 2}};
  if (language == "Japanese") return {{"japanese", "turnroll-cjk-ja.atlas", kNotoCjk, 0}};
  // Named as the faces they complete, so each text keeps its face.
  if (language == "Russian")
    return {
        {"ui", "turnroll-cyrillic-ui.atlas", std::string(kInter) + "Inter-Bold.otf", 0, "Russian"},
        {"display", "turnroll-cyrillic-display.atlas",
         std::string(kInter) + "InterDisplay-ExtraBold.otf", 0, "Russian"}};
  return {};
}

}  // namespace host

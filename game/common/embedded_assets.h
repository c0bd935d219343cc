// Text assets built into the program (see tools/embed_assets.cmake).
#pragma once

#include <span>

namespace game::assets {

// One text of a table, named as in its file (the table is in name order).
struct TextField {
  const char* name;
  const char* value;
};

extern const char* const kTermsCsv;                      // assets/i18n/terms.csv
extern const std::span<const TextField> kBuildSettings;  // game/scene/build_settings.json
}  // namespace game::assets

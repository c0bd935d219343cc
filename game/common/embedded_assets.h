// Text assets built into the program (see tools/embed_assets.cmake).
#pragma once

#include <cstddef>
#include <span>

namespace game::assets {

// One text of a table, named as in its file (the table is in name order).
struct TextField {
  const char* name;
  const char* value;
};
struct TextTable {
  const TextField* rows;
  size_t count;
  std::span<const TextField> fields() const { return {rows, count}; }
};

extern const char* const kTermsCsv;  // assets/i18n/terms.csv
extern const TextTable kBuildSettings;  // game/scene/build_settings.json
}  // namespace game::assets

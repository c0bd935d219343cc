// Text assets built into the program (see tools/embed_assets.cmake).
#pragma once

namespace game::assets {
extern const char* const kTermsCsv;           // assets/i18n/terms.csv
extern const char* const kBuildSettingsJson;  // game/scene/build_settings.json
}  // namespace game::assets

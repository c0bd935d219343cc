// Screens announce themselves in the trace, so tools can follow the flow.
#pragma once

#include <string_view>

#include "engine/engine.h"

namespace game {

inline void TraceScreen(engine::Engine& engine, std::string_view name, bool shown) {
  if (auto e = engine.trace().Event("screen")) e.Str("name", name).Bool("shown", shown);
}

// Every text the controller sets is traced under the field's name.
inline void SetText(engine::Engine& engine, engine::TextMesh* text, std::string_view field,
                    std::string value) {
  if (!text) return;
  if (auto e = engine.trace().Event("text")) e.Str("object", field).Str("text", value);
  text->text = std::move(value);
}

}  // namespace game

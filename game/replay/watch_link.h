// A recorded round as the fragment of a link (#r=...): its bytes in
// base64url, without padding, so the link is compact and safe in any
// address bar or message.
#pragma once

#include <string>
#include <string_view>

#include "game/replay/watch_standin.h"

namespace game::replay {

inline constexpr std::string_view kLinkPrefix = "#r=";

// The fragment, "#r=" included.
std::string LinkFragment(const Replay& replay);
// From a fragment with or without its "#r=": false with the reason in
// `error` for a character outside base64url, a cut or a damaged round.
bool FromLinkFragment(std::string_view fragment, Replay& out, std::string& error);

std::string Base64Url(std::string_view bytes);
bool FromBase64Url(std::string_view text, std::string& out);

}  // namespace game::replay

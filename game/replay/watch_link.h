// A recorded round as the fragment of a link (#r=...): its bytes in
// base64url, without padding, so the link is compact and safe in any
// address bar or message.
#pragma once

#include <string>
#include <string_view>

#include "game/replay/replay.h"

namespace game {

inline constexpr std::string_view kReplayLinkPrefix = "#r=";

// The fragment, "#r=" included.
std::string ReplayLinkFragment(const Replay& replay);
// From a fragment with or without its "#r=": nothing, with one line in
// `error`, for a character outside base64url, a cut or a damaged round.
std::optional<Replay> ReplayFromLinkFragment(std::string_view fragment, std::string* error);

std::string Base64Url(std::span<const std::uint8_t> bytes);
bool FromBase64Url(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace game

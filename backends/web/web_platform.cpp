#include "backends/web/web_platform.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace backends::web {

namespace {
// What the page told the worker at its start (worker.js). Returned strings
// are malloc'ed by stringToNewUTF8; the caller frees them.
// Left unformatted: clang-format would space JavaScript's object literals
// and split its !==.
// clang-format off
EM_JS(char*, turnroll_user_agent, (), { return stringToNewUTF8(turnrollStartInfo.userAgent || ""); });
EM_JS(char*, turnroll_language, (), { return stringToNewUTF8(turnrollStartInfo.language || "en"); });
// Vibration where the browser offers it: a phone's, not a desktop's, which
// may have the function and no motor (the page tells them apart by a touch
// screen).
EM_JS(int, turnroll_can_vibrate, (), { return turnrollStartInfo.canVibrate ? 1 : 0; });
EM_JS(void, turnroll_vibrate, (int ms), { turnrollPost({type: "vibrate", ms: ms}); });
EM_JS(int, turnroll_prefers_reduced_motion, (), { return turnrollStartInfo.reducedMotion ? 1 : 0; });

// http(s) only, handed to the page, which opens it in a new tab that cannot
// reach back into this one. With "noopener" the browser hands back no
// window, so nothing can tell a blocked pop-up from an opened one: blocked
// means nothing opens, and the game's tab never goes anywhere else. Returns
// 0 when the address is not http(s).
EM_JS(int, turnroll_open_url, (const char* url), {
  var address = UTF8ToString(url);
  var scheme = address.slice(0, 8).toLowerCase();
  if (scheme.indexOf("http:") !== 0 && scheme.indexOf("https:") !== 0) return 0;
  turnrollPost({type: "open", url: address});
  return 1;
});

// The page's share (web/index.html): the picture's bytes are copied out of
// the module's memory and handed over.
EM_JS(void, turnroll_share, (const unsigned char* png, int size, const char* fileName,
                             const char* message, const char* subject), {
  var bytes = size > 0 ? HEAPU8.slice(png, png + size) : null;
  turnrollPost({type: "share", bytes: bytes, name: UTF8ToString(fileName) + ".png", text: UTF8ToString(message),
                title: UTF8ToString(subject)}, bytes ? [bytes.buffer] : []);
});
// clang-format on

WebPlatform* gSharing = nullptr;  // the one platform of the tab, for the page's answer

std::string TakeString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}
}  // namespace

WebPlatform::WebPlatform() { kind_ = KindFromUserAgent(TakeString(turnroll_user_agent())); }

bool WebPlatform::CanVibrate() const { return turnroll_can_vibrate() != 0; }
void WebPlatform::Vibrate(int milliseconds) { turnroll_vibrate(milliseconds); }
bool WebPlatform::PrefersReducedMotion() const { return turnroll_prefers_reduced_motion() != 0; }

engine::PlatformKind WebPlatform::KindFromUserAgent(std::string_view ua) {
  if (ua.find("Android") != std::string_view::npos) return engine::PlatformKind::Android;
  if (ua.find("iPhone") != std::string_view::npos || ua.find("iPad") != std::string_view::npos ||
      ua.find("iPod") != std::string_view::npos)
    return engine::PlatformKind::IPhone;
  return engine::PlatformKind::Other;
}

std::string WebPlatform::BrowserLanguage() { return TakeString(turnroll_language()); }

void WebPlatform::OpenUrl(std::string_view url) {
  // An app link (fb://, market://) is not followed here: from a hidden frame
  // today's browsers ignore it or ask first, and in this tab an unknown
  // scheme can replace the game with an error page. Skipping it keeps the
  // player in the game, and the page sequences' web address follows.
  if (!turnroll_open_url(std::string(url).c_str()))
    Log("app link not opened in the browser: " + std::string(url));
}

void WebPlatform::Deliver(const Share& share) {
  gSharing = this;
  const engine::Screenshot* picture = share.image.get();
  const bool drawn = picture && !picture->png.empty();
  turnroll_share(drawn ? picture->png.data() : nullptr,
                 drawn ? static_cast<int>(picture->png.size()) : 0, share.fileName.c_str(),
                 share.message.c_str(), share.subject.c_str());
}

void WebPlatform::ShareFallbackDone(bool downloaded, bool copied) {
  std::string toast = downloaded ? "Picture downloaded." : "The picture could not be saved.";
  toast += copied ? "\nMessage copied." : "\nThe message could not be copied.";
  ShowToast(toast);
}

void WebPlatform::ProgressNotKept() {
  if (toldNotKept_) return;
  toldNotKept_ = true;
  ShowToast("Progress cannot be saved in this browser.\nIt is kept while this page is open.");
}

void WebPlatform::ShowToast(std::string_view text) {
  ScreenPlatform::ShowToast(text);
  Log("toast: " + std::string(text));
}

}  // namespace backends::web

// The page's download-and-copy share has finished.
extern "C" EMSCRIPTEN_KEEPALIVE void turnroll_share_fallback_done(int downloaded, int copied) {
  if (backends::web::gSharing) backends::web::gSharing->ShareFallbackDone(downloaded, copied);
}

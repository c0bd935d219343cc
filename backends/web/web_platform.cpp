#include "backends/web/web_platform.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace backends::web {

namespace {
// Returned strings are malloc'ed by stringToNewUTF8; the caller frees them.
EM_JS(char*, turnroll_user_agent, (), { return stringToNewUTF8(navigator.userAgent || ""); });
EM_JS(char*, turnroll_language, (), { return stringToNewUTF8(navigator.language || "en"); });

// Returns 0 when the address is not http(s) (a javascript: address would
// run in the page). A blocked pop-up means this tab goes there instead.
EM_JS(int, turnroll_open_url, (const char* url), {
  var address = UTF8ToString(url);
  var scheme = address.slice(0, 8).toLowerCase();
  if (scheme.indexOf("http:") !== 0 && scheme.indexOf("https:") !== 0) return 0;
  var opened = null;
  try { opened = window.open(address, "_blank"); } catch (e) { opened = null; }
  if (opened) opened.opener = null;
  else location.href = address;
  return 1;
});

std::string TakeString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}
}  // namespace

WebPlatform::WebPlatform() { kind_ = KindFromUserAgent(TakeString(turnroll_user_agent())); }

engine::PlatformKind WebPlatform::KindFromUserAgent(std::string_view ua) {
  if (ua.find("Android") != std::string_view::npos) return engine::PlatformKind::Android;
  if (ua.find("iPhone") != std::string_view::npos || ua.find("iPad") != std::string_view::npos ||
      ua.find("iPod") != std::string_view::npos)
    return engine::PlatformKind::IPhone;
  return engine::PlatformKind::Other;
}

std::string WebPlatform::BrowserLanguage() { return TakeString(turnroll_language()); }

void WebPlatform::OpenUrl(std::string_view url) {
  if (!turnroll_open_url(std::string(url).c_str())) Log("not opened (not a web address): " + std::string(url));
}

void WebPlatform::ShowToast(std::string_view text) {
  ScreenPlatform::ShowToast(text);
  Log("toast: " + std::string(text));
}

}  // namespace backends::web

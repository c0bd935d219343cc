// The texts' table on any CSV. Whatever loads, every language it names can
// be chosen and every term of the input looked up; a refused table keeps
// the one before it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/i18n/localization.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr std::string_view kBefore =
    "Term,English,Russian\n"
    "Play,PLAY,ИГРАТЬ\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view csv = fuzz::Text(data, size);
  engine::Localization texts;
  fuzz::Check(texts.Load(kBefore), "the table before loads");
  std::string error;
  std::vector<std::string> skipped;
  if (!texts.Load(csv, &error, &skipped)) {
    fuzz::Check(!error.empty(), "a refused table says why");
    fuzz::Check(texts.Get("Play") == "PLAY", "a refused table keeps the one before");
    return 0;
  }
  fuzz::Check(!texts.languages().empty(), "a loaded table has a language");
  // Each line's first field, as a term; the table's own reading of quotes
  // may differ, which only makes some of these unknown terms.
  std::vector<std::string_view> terms;
  for (size_t at = 0; at < csv.size() && terms.size() < 64;) {
    size_t end = csv.find('\n', at);
    if (end == std::string_view::npos) end = csv.size();
    const std::string_view line = csv.substr(at, end - at);
    terms.push_back(line.substr(0, line.find(',')));
    at = end + 1;
  }
  for (const std::string& language : texts.languages()) {
    fuzz::Check(texts.SetLanguage(language), "every language of the table can be chosen");
    fuzz::Check(texts.currentLanguage() == language, "the chosen language is current");
    for (std::string_view term : terms) {
      const std::string& shown = texts.Get(term);
      fuzz::Check(!texts.HasTerm(term) || shown.size() <= csv.size(),
                  "a known term's text comes from the table");
    }
  }
  return 0;
}

// Texts of the game in the player's language. Terms and their translations
// come from one CSV table: a header row "Term,<language>,<language>...", then
// one row per term. A term missing in the current language falls back to
// English, then to the term itself, so a gap shows something readable.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Localization {
 public:
  // Replaces the table; returns false (and keeps the old one) when the text
  // is not a usable table (no "Term,English,..." header), with the reason in
  // `error`. A bad row is left out and named in `skipped`.
  bool Load(std::string_view csv, std::string* error = nullptr,
            std::vector<std::string>* skipped = nullptr);

  const std::string& Get(std::string_view term) const;
  const std::string& currentLanguage() const { return current_; }
  // Unknown names are refused and leave the language as it was. Before a
  // table is loaded the name is kept, and Load falls back to English when
  // the table lacks it.
  bool SetLanguage(std::string_view language);
  const std::vector<std::string>& languages() const { return languages_; }
  bool HasTerm(std::string_view term) const { return rows_.count(std::string(term)) != 0; }

  // The language name for a POSIX locale such as "de_DE.UTF-8" or "zh_CN";
  // English for anything unknown.
  static std::string LanguageForLocale(std::string_view locale);

 private:
  std::vector<std::string> languages_;
  std::unordered_map<std::string, std::vector<std::string>> rows_;
  std::string current_ = "English";
  size_t currentIndex_ = 0;
  mutable std::string missing_;
};

}  // namespace engine

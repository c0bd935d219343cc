/*
 * Parses a CSV table into rows keyed by term and looks texts up by the column of the current
 * language. Load builds the languages and rows in locals and moves them into the members only once
 * the header has passed, then selects the language again, because a column index belongs to one
 * table only. Get reads through that index and falls back to column 0, which the header check
 * guarantees to be English.
 */
#include "engine/i18n/localization.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// One CSV record; quotes may hold commas, doubled quotes and line breaks.
bool ReadRecord(std::string_view text, size_t& pos, std::vector<std::string>& fields,
                std::string* error) {
  // Each call consumes one record with its line break and leaves pos at the next, so Load can loop
  // until pos reaches the end. An empty line yields one empty field.
  fields.clear();
  std::string field;
  bool quoted = false;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (quoted) {
      if (c == '"') {
        // A doubled quote inside quotes stands for one quote: "a ""b""" reads as a "b".
        if (pos < text.size() && text[pos] == '"') {
          field += '"';
          ++pos;
        } else {
          quoted = false;
        }
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF is one break; left alone, the LF would read as an extra blank record.
      if (c == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
      break;
    } else {
      field += c;
    }
  }
  // Only the end of the text leads here with a quote still open, so there is no later record to
  // resume from.
  if (quoted) {
    if (error) *error = "unterminated quoted field";
    return false;
  }
  fields.push_back(std::move(field));
  return true;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

bool Localization::Load(std::string_view csv, std::string* error,
                        std::vector<std::string>* skipped) {
  if (csv.substr(0, 3) == "\xEF\xBB\xBF") csv.remove_prefix(3);
  size_t pos = 0;
  std::vector<std::string> fields;
  if (!ReadRecord(csv, pos, fields, error)) return false;
  if (fields.size() < 2 || fields[1] != "English") {
    if (error) *error = "the header must be Term,English,...";
    return false;
  }
  // Without the Term column, index 0 is English, and one index serves both this list and the
  // values of a row.
  std::vector<std::string> languages(fields.begin() + 1, fields.end());
  std::unordered_map<std::string, std::vector<std::string>> rows;
  // One bad row costs its own term, which falls back to English or to the
  // term itself, never the whole table.
  auto skip = [skipped](int line, const std::string& why) {
    if (skipped) skipped->push_back("line " + std::to_string(line) + " skipped: " + why);
  };
  int line = 1;
  while (pos < csv.size()) {
    ++line;
    std::string problem;
    if (!ReadRecord(csv, pos, fields, &problem)) {
      skip(line, problem + " (it runs to the end of the table)");
      break;
    }
    if (fields.size() == 1 && fields[0].empty()) continue;  // blank line
    if (fields.size() > languages.size() + 1) {
      skip(line, "more fields than languages (term " + fields[0] + ")");
      continue;
    }
    // Short rows are padded with empty texts, which Get treats as untranslated. With three
    // languages, "ok,Yes" is stored as Yes and two empty texts.
    fields.resize(languages.size() + 1);
    std::string term = std::move(fields[0]);
    // A repeated term replaces the earlier row.
    rows[term] = std::vector<std::string>(fields.begin() + 1, fields.end());
  }
  languages_ = std::move(languages);
  rows_ = std::move(rows);
  // Needed even when the name stays the same, since the new table may hold it in another column.
  if (!SetLanguage(current_)) SetLanguage("English");
  return true;
}

bool Localization::SetLanguage(std::string_view language) {
  if (languages_.empty()) {
    // Before the table is loaded: remembered, and checked by Load.
    current_ = std::string(language);
    return true;
  }
  auto it = std::find(languages_.begin(), languages_.end(), language);
  if (it == languages_.end()) return false;
  current_ = std::string(language);
  currentIndex_ = static_cast<size_t>(it - languages_.begin());
  return true;
}

const std::string& Localization::Get(std::string_view term) const {
  auto it = rows_.find(std::string(term));
  if (it != rows_.end()) {
    if (currentIndex_ < it->second.size() && !it->second[currentIndex_].empty()) {
      return it->second[currentIndex_];
    }
    if (!it->second.empty() && !it->second[0].empty()) return it->second[0];
  }
  // The returned reference points at a shared member, so the next missing term overwrites its
  // text. Callers that keep it must copy it.
  missing_ = std::string(term);
  return missing_;
}

std::string Localization::LanguageForLocale(std::string_view locale) {
  // "de_DE.UTF-8" is cut to "de"; an empty locale matches no prefix and ends as English.
  const std::string code = Lower(locale.substr(0, 2));
  static const std::pair<const char*, const char*> kLanguages[] = {
      {"zh", "Chinese"},    {"es", "Spanish"}, {"de", "German"},   {"fr", "French"},
      {"pt", "Portuguese"}, {"ru", "Russian"}, {"ja", "Japanese"}, {"en", "English"},
  };
  for (const auto& [prefix, name] : kLanguages) {
    if (code == prefix) return name;
  }
  return "English";
}

}  // namespace engine

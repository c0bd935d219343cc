// The localization table: parsing, fallbacks, the locale mapping, and the
// game's own table being complete.
#include "engine/i18n/localization.h"

#include <gtest/gtest.h>

#include "game/common/embedded_assets.h"

namespace {

// BYE has an empty German field and shows the English text, while NOPE has no row and shows
// itself. Refusing an unknown language leaves German in force.
TEST(Localization, FallsBackToEnglishThenToTheTerm) {
  engine::Localization words;
  ASSERT_TRUE(words.Load("Term,English,German\nHELLO,Hello,Hallo\nBYE,Bye,\n"));
  ASSERT_TRUE(words.SetLanguage("German"));
  EXPECT_EQ(words.Get("HELLO"), "Hallo");
  EXPECT_EQ(words.Get("BYE"), "Bye");
  EXPECT_EQ(words.Get("NOPE"), "NOPE");
  EXPECT_FALSE(words.SetLanguage("Klingon"));
  EXPECT_EQ(words.currentLanguage(), "German");
}

TEST(Localization, QuotedFieldsAndBadTables) {
  engine::Localization words;
  // This table starts with a byte order mark and ends its lines with CR LF. A quoted field may
  // hold a comma, and a doubled quote inside it stands for one quote.
  ASSERT_TRUE(words.Load("\xEF\xBB\xBFTerm,English\r\nA,\"one, two\"\r\nB,\"say \"\"hi\"\"\"\r\n"));
  EXPECT_EQ(words.Get("A"), "one, two");
  EXPECT_EQ(words.Get("B"), "say \"hi\"");
  // Refused are an empty text, a header that names no language and a header without English.
  const char* bad[] = {"", "Term\n", "Term,German\nA,b\n"};
  for (const char* csv : bad) {
    std::string error;
    EXPECT_FALSE(words.Load(csv, &error)) << csv;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(words.Get("A"), "one, two") << "a refused table keeps the old one";
  }
}

// One bad row used to refuse the whole table, and every text then showed
// its raw term.
TEST(Localization, ABadRowIsSkippedAndNamedTheOthersStay) {
  engine::Localization words;
  std::vector<std::string> skipped;
  ASSERT_TRUE(words.Load("Term,English,German\nA,a,ah\nB,b,be,extra\nC,c,\n", nullptr, &skipped));
  EXPECT_EQ(words.Get("A"), "a");
  EXPECT_EQ(words.Get("B"), "B") << "the bad row's term shows itself";
  ASSERT_TRUE(words.SetLanguage("German"));
  EXPECT_EQ(words.Get("A"), "ah");
  EXPECT_EQ(words.Get("C"), "c") << "an empty translation falls back to English";
  EXPECT_EQ(skipped,
            (std::vector<std::string>{"line 3 skipped: more fields than languages (term B)"}));

  skipped.clear();
  ASSERT_TRUE(words.Load("Term,English\nA,a\nB,\"open\nC,c\n", nullptr, &skipped));
  EXPECT_EQ(words.Get("A"), "a");
  ASSERT_EQ(skipped.size(), 1u);
  // Searching back from position 0 matches only at the start, so the message may go on after this
  // text.
  EXPECT_EQ(skipped[0].rfind("line 3 skipped: unterminated quoted field", 0), 0u) << skipped[0];
}

TEST(Localization, LanguageFromLocale) {
  // Both Chinese regions map to one language, and an encoding suffix changes nothing. The C
  // locale, an empty one and Dutch, which has no table column, end up as English.
  const std::pair<const char*, const char*> cases[] = {
      {"zh_CN.UTF-8", "Chinese"}, {"zh_TW", "Chinese"},  {"de_DE.UTF-8", "German"},
      {"es_MX", "Spanish"},       {"fr_CA", "French"},   {"pt_BR", "Portuguese"},
      {"ru_RU", "Russian"},       {"ja_JP", "Japanese"}, {"en_GB", "English"},
      {"C", "English"},           {"", "English"},       {"nl_NL", "English"},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(engine::Localization::LanguageForLocale(locale), language) << locale;
  }
}

TEST(Localization, GameTableHasEveryTermInEveryLanguage) {
  engine::Localization words;
  std::string error;
  ASSERT_TRUE(words.Load(game::assets::kTermsCsv, &error)) << error;
  // The comparison includes the order, so moving a column in the table fails here too.
  const std::vector<std::string> expected = {"English", "Chinese",    "Spanish", "German",
                                             "French",  "Portuguese", "Russian", "Japanese"};
  EXPECT_EQ(words.languages(), expected);
  for (const char* term :
       {"ROUNDS PLAYED", "BEST SCORE", "SHARE_TEXT1", "SHARE_TEXT2", "TAP TO PLAY"}) {
    // Get would return the term itself for a missing row, so presence has to be asked for
    // separately.
    EXPECT_TRUE(words.HasTerm(term)) << term;
  }
  // No language may leave a term blank (it would silently show English).
  engine::Localization english;
  // SetLanguage is not called on this second table, so it keeps answering in English as the
  // yardstick.
  english.Load(game::assets::kTermsCsv);
  for (const auto& language : expected) {
    ASSERT_TRUE(words.SetLanguage(language));
    for (const char* term : {"ROUNDS PLAYED", "BEST SCORE", "NEW BEST", "SHARE_TEXT2"}) {
      if (language != "English") {
        // A blank field falls back to English and a missing row yields the same term from both
        // tables, so either one fails here. So does a translation spelled exactly like the
        // English.
        EXPECT_NE(words.Get(term), english.Get(term)) << language << " " << term;
      }
    }
  }
}

}  // namespace

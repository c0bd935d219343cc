/*
 * Gives the script parser good and bad text, and the file loader good and bad paths, and checks
 * the actions or the error that come back. A result holds a script or an error message, so the
 * tests look for the script before they read its actions. Tables of cases drive the parser tests,
 * and ExpectActions compares the action lists one by one in the order the parser returns them,
 * which is by time. The loader tests write real files, because the loader adds the path to what
 * the parser says.
 */
#include "host/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace host {
namespace {

// The line is the action's place in the text, counted from 1, and sorting does not change it. A
// drag's rise and duration are not compared here; the drag test reads them itself.
struct Expected {
  double seconds;
  ActionKind kind;
  std::string argument;
  int line;
};

struct GoodCase {
  const char* name;
  std::string text;
  std::vector<Expected> actions;
};

void ExpectActions(const std::vector<Expected>& want, const Script& got) {
  // Unequal sizes stop here, before the loop could index past the shorter list. ASSERT leaves only
  // this helper; the calling test goes on.
  ASSERT_EQ(want.size(), got.actions.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("action " + std::to_string(i));
    EXPECT_DOUBLE_EQ(want[i].seconds, got.actions[i].seconds);
    EXPECT_EQ(want[i].kind, got.actions[i].kind);
    EXPECT_EQ(want[i].argument, got.actions[i].argument);
    EXPECT_EQ(want[i].line, got.actions[i].line);
  }
}

TEST(ParseScript, AcceptsValidScripts) {
  using K = ActionKind;
  const std::vector<GoodCase> cases = {
      {"empty", "", {}},
      {"only blanks and comments", "\n   \n# a comment\n\t# indented comment\n", {}},
      {"every action",
       "0 start\n1 tap\n2 back\n3 pause\n4 resume\n5 focus-lost\n6 focus-gained\n7 press "
       "PlayButton\n",
       {{0, K::Start, "", 1},
        {1, K::Tap, "", 2},
        {2, K::Back, "", 3},
        {3, K::Pause, "", 4},
        {4, K::Resume, "", 5},
        {5, K::FocusLost, "", 6},
        {6, K::FocusGained, "", 7},
        {7, K::Press, "PlayButton", 8}}},
      {"tabs, runs of spaces and indentation",
       "\t 1.5 \t tap  \n  2\tpress\t\tShop  \n",
       {{1.5, K::Tap, "", 1}, {2, K::Press, "Shop", 2}}},
      {"trailing comments",
       "1 tap # first\n2 press Play#no space\n3 back#\n",
       {{1, K::Tap, "", 1}, {2, K::Press, "Play", 2}, {3, K::Back, "", 3}}},
      {"windows line endings",
       "1 tap\r\n2 press Ok\r\n\r\n",
       {{1, K::Tap, "", 1}, {2, K::Press, "Ok", 2}}},
      {"utf-8 mark at the start",
       "\xEF\xBB\xBF"
       "0.5 start\n",
       {{0.5, K::Start, "", 1}}},
      {"no final newline", "3 tap", {{3, K::Tap, "", 1}}},
      {"decimal forms",
       ".5 tap\n2. tap\n007 tap\n0.000 tap\n",
       {{0, K::Tap, "", 4}, {0.5, K::Tap, "", 1}, {2, K::Tap, "", 2}, {7, K::Tap, "", 3}}},
      {"sorted by time, file order kept for equal times",
       "5 tap\n1 press A\n5 back\n1 press B\n0 start\n5 pause\n",
       {{0, K::Start, "", 5},
        {1, K::Press, "A", 2},
        {1, K::Press, "B", 4},
        {5, K::Tap, "", 1},
        {5, K::Back, "", 3},
        {5, K::Pause, "", 6}}},
      {"line numbers count blank and comment lines",
       "\n# c\n\n2.25 tap\n",
       {{2.25, K::Tap, "", 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptResult result = ParseScript(c.text);
    // Stop at a missing script, since the lines below dereference it.
    ASSERT_TRUE(result.script.has_value()) << result.error;
    EXPECT_EQ(result.error, "");
    ExpectActions(c.actions, *result.script);
  }
}

struct BadCase {
  std::string text;
  std::string error;  // the start of the expected message
};

TEST(ParseScript, RejectsBadLinesNamingTheLineAndText) {
  // Which message wins matters. "-infinity" is reported as not finite rather than negative, and
  // 400 nines get the same message because no double can hold them. A comment is cut off before
  // the action is looked for, so "1 # tap" lacks an action and "1 press # Play" lacks a name.
  const std::vector<BadCase> cases = {
      {"abc tap", "line 1: bad time 'abc'"},
      {"1,5 tap", "line 1: bad time '1,5'"},
      {"1e3 tap", "line 1: bad time '1e3'"},
      {"0x10 tap", "line 1: bad time '0x10'"},
      {"+1 tap", "line 1: bad time '+1'"},
      {"1.2.3 tap", "line 1: bad time '1.2.3'"},
      {". tap", "line 1: bad time '.'"},
      {"-1 tap", "line 1: time must not be negative, got '-1'"},
      {"-0.5 tap", "line 1: time must not be negative, got '-0.5'"},
      {"inf tap", "line 1: time must be a finite number of seconds, got 'inf'"},
      {"NaN tap", "line 1: time must be a finite number of seconds, got 'NaN'"},
      {"-infinity tap", "line 1: time must be a finite number of seconds, got '-infinity'"},
      {std::string(400, '9') + " tap", "line 1: time must be a finite number of seconds"},
      {"tap", "line 1: bad time 'tap'"},
      {"1", "line 1: missing action after time '1'"},
      {"1 # tap", "line 1: missing action after time '1'"},
      {"\n\n1 jump",
       "line 3: unknown action 'jump', expected one of start, tap, back, pause, "
       "resume, focus-lost, focus-gained, press NAME, drag DY SECONDS"},
      {"1 Tap", "line 1: unknown action 'Tap'"},
      {"1 focus_lost", "line 1: unknown action 'focus_lost'"},
      {"1 press", "line 1: press needs an object name"},
      {"1 press # Play", "line 1: press needs an object name"},
      {"1 press Play Now", "line 1: press takes one object name, got extra 'Now'"},
      {"1 tap now", "line 1: tap takes no argument, got 'now'"},
      {"1 focus-gained x y", "line 1: focus-gained takes no argument, got 'x'"},
      {"1 start\r\n2 pause later\r\n", "line 2: pause takes no argument, got 'later'"},
      // The first bad line is the one reported.
      {"0 start\n# ok\n1 tap\n2 hop\n3 skip\n", "line 4: unknown action 'hop'"},
  };
  for (const auto& c : cases) {
    // Shortened because one case is a 400-digit number.
    SCOPED_TRACE(c.text.substr(0, 60));
    ScriptResult result = ParseScript(c.text);
    EXPECT_FALSE(result.script.has_value());
    // rfind from position 0 can match only at the very start, so this asks whether the message
    // begins with the expected text. The table can then leave out a long tail.
    EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
  }
}

TEST(ParseScript, EchoedTextIsShortAndPrintable) {
  // The unknown action is 5001 bytes long, so the message must cut it to stay below 300, and the
  // control byte must not reach a terminal or log.
  ScriptResult result = ParseScript("1 " + std::string(5000, 'x') + "\x01");
  ASSERT_FALSE(result.script.has_value());
  EXPECT_LT(result.error.size(), 300u);
  EXPECT_EQ(result.error.find('\x01'), std::string::npos);
}

TEST(ParseScript, EnforcesSizeAndLineLimits) {
  // One comment line exactly at the byte limit is fine; one byte more is not.
  std::string atLimit(kMaxScriptBytes, 'x');
  // The leading mark makes the whole text one comment. It stays valid at any length, so only the
  // size limit can refuse it.
  atLimit[0] = '#';
  EXPECT_TRUE(ParseScript(atLimit).script.has_value());
  ScriptResult tooBig = ParseScript(atLimit + "x");
  EXPECT_FALSE(tooBig.script.has_value());
  EXPECT_NE(tooBig.error.find("larger than 1 MiB"), std::string::npos) << tooBig.error;

  // Each newline ends one line, and the empty rest after the last one is not counted, so this is
  // exactly the limit. At one byte a line it is also far below the byte limit, which keeps the two
  // checks apart.
  std::string lines(kMaxScriptLines, '\n');
  EXPECT_TRUE(ParseScript(lines).script.has_value());
  ScriptResult tooLong = ParseScript(lines + "\n");
  EXPECT_FALSE(tooLong.script.has_value());
  EXPECT_NE(tooLong.error.find("more than 100000 lines"), std::string::npos) << tooLong.error;
}

TEST(ActionName, NamesAreTheWordsTheParserAccepts) {
  for (ActionKind kind :
       {ActionKind::Start, ActionKind::Tap, ActionKind::Back, ActionKind::Pause, ActionKind::Resume,
        ActionKind::FocusLost, ActionKind::FocusGained, ActionKind::Press}) {
    std::string line = std::string("1 ") + ActionName(kind);
    // Press is the one action in this list that needs a name after it; without one the parser
    // would refuse the line.
    if (kind == ActionKind::Press) line += " Thing";
    ScriptResult result = ParseScript(line);
    ASSERT_TRUE(result.script.has_value()) << line << ": " << result.error;
    EXPECT_EQ(result.script->actions.at(0).kind, kind) << line;
  }
}

class LoadScriptTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together give each test its own folder, even when several
    // run at once. The test info is null outside a running test, so this belongs in SetUp and not
    // in a static.
    dir_ = std::filesystem::temp_directory_path() /
           ("turnroll-script-test-" + std::to_string(getpid()) + "-" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    std::string path = (dir_ / name).string();
    // Binary mode keeps the bytes as given, and the unnamed stream closes at the end of the
    // statement, so the file is complete when its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(LoadScriptTest, ReadsAFile) {
  ScriptResult result = LoadScript(Write("good.txt", "2 tap\n1 press Play\n"));
  ASSERT_TRUE(result.script.has_value()) << result.error;
  ExpectActions({{1, ActionKind::Press, "Play", 2}, {2, ActionKind::Tap, "", 1}}, *result.script);
}

TEST_F(LoadScriptTest, ParseErrorsNameTheFileAndLine) {
  std::string path = Write("bad.txt", "1 tap\n2 fly\n");
  ScriptResult result = LoadScript(path);
  EXPECT_FALSE(result.script.has_value());
  // The path comes first, then the parser's own message unchanged.
  EXPECT_EQ(result.error.rfind(path + ": line 2: unknown action 'fly'", 0), 0u) << result.error;
}

TEST_F(LoadScriptTest, UnreadablePathsNameThePath) {
  // A pipe with no writer would keep the app waiting for ever.
  const std::string pipe = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // A directory and a pipe exist but are not scripts. "/dev/null" would read as empty text, which
  // the parser accepts, so it has to be refused for the kind of file it is.
  const std::vector<std::string> paths = {(dir_ / "missing.txt").string(), dir_.string(), pipe,
                                          "/dev/null"};
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    ScriptResult result = LoadScript(path);
    EXPECT_FALSE(result.script.has_value());
    EXPECT_NE(result.error.find("cannot read script '" + path + "'"), std::string::npos)
        << result.error;
  }
}

TEST_F(LoadScriptTest, RejectsAnOversizedFile) {
  // This many newlines also breaks the line limit. The message checked below is the one about
  // size, so the size must be tested first.
  std::string path = Write("big.txt", std::string(kMaxScriptBytes + 10, '\n'));
  ScriptResult result = LoadScript(path);
  EXPECT_FALSE(result.script.has_value());
  EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("larger than 1 MiB"), std::string::npos) << result.error;
}

// A drag: how far up the screen, for how long; a list scrolls under it.
TEST(ScriptTest, DragTakesARiseAndADuration) {
  // A negative rise is a drag down the screen, and -1, the end of the range, is still allowed.
  ScriptResult good = ParseScript("1 drag 0.4 0.25\n2 drag -1 1\n");
  ASSERT_TRUE(good.script) << good.error;
  ASSERT_EQ(good.script->actions.size(), 2u);
  EXPECT_EQ(good.script->actions[0].kind, ActionKind::Drag);
  EXPECT_DOUBLE_EQ(good.script->actions[0].rise, 0.4);
  EXPECT_DOUBLE_EQ(good.script->actions[0].duration, 0.25);
  EXPECT_DOUBLE_EQ(good.script->actions[1].rise, -1);

  // The number of arguments is checked first. A rise that is no number, such as "up", "nan" or
  // "--0.5", gets the same message as one out of range. A time of 0 and a time below 0 are both
  // refused, each with its own message.
  const std::pair<const char*, const char*> bad[] = {
      {"1 drag", "line 1: drag takes DY (screen heights, up positive) and SECONDS"},
      {"1 drag 0.5", "line 1: drag takes DY"},
      {"1 drag 0.5 1 2", "line 1: drag takes DY"},
      {"1 drag 1.5 1", "line 1: drag's DY must be between -1 and 1 screen heights, got '1.5'"},
      {"1 drag up 1", "line 1: drag's DY must be between -1 and 1 screen heights, got 'up'"},
      {"1 drag nan 1", "line 1: drag's DY must be between"},
      {"1 drag --0.5 1", "line 1: drag's DY must be between"},
      {"1 drag 0.5 0", "line 1: drag must last longer than 0 seconds"},
      {"1 drag 0.5 -1", "line 1: drag's time must not be negative, got '-1'"},
  };
  for (const auto& [text, message] : bad) {
    ScriptResult result = ParseScript(text);
    EXPECT_FALSE(result.script) << text;
    // Only the start is compared, so several cases can give a shortened message.
    EXPECT_TRUE(result.error.starts_with(message)) << text << ": " << result.error;
  }
}

}  // namespace
}  // namespace host

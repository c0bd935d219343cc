// The desktop game's command line: the same checked numbers and messages as
// the simulator's.
#include "apps/turnroll/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/command_line.h"

namespace turnroll {
namespace {

using testsupport::Joined;

// Feeds argument lists to ParseOptions through the shared test helper and checks the ParseResult
// that comes back. An accepted line yields options, which are compared with a default Options that
// the row's function has edited. A rejected line yields no options, exit code 2 and a one-line
// message; a request for help also yields no options, but exit code 0.
ParseResult Parse(const std::vector<std::string>& args) {
  return testsupport::ParseArguments("turnroll", args, ParseOptions);
}

// A row states only what its arguments change, so a new default in Options needs no edit to rows
// that leave that field alone.
struct GoodCase {
  std::vector<std::string> args;
  std::function<void(Options&)> expect;  // applied to the defaults
};

TEST(DesktopOptions, AcceptsValidCommandLines) {
  // The largest seed here, 18446744073709551615, is 2^64 - 1, the most a uint64_t holds; the table
  // of bad lines has the number one above it.
  const std::vector<GoodCase> cases = {
      {{}, [](Options&) {}},
      {{"--seed", "42"}, [](Options& o) { o.seed = 42; }},
      {{"--seed", "010"}, [](Options& o) { o.seed = 10; }},  // decimal, not octal
      {{"--seed", "18446744073709551615"},
       [](Options& o) { o.seed = std::numeric_limits<uint64_t>::max(); }},
      {{"--bot", "perfect"}, [](Options& o) { o.bot = host::BotKind::Perfect; }},
      {{"--bot", "random", "--bot-error-ms", "60"},
       [](Options& o) {
         o.bot = host::BotKind::Random;
         o.botErrorMs = 60;
       }},
      {{"--bot", "none"}, [](Options& o) { o.bot = host::BotKind::None; }},
      {{"--width", "1", "--height", "8192"},
       [](Options& o) {
         // 1 and 8192 are the two ends of the accepted range, and both belong to it; a width of 0
         // is refused further down.
         o.width = 1;
         o.height = 8192;
         o.explicitSize = true;
       }},
      // One side given: the other keeps its default, and the size is taken
      // as it is rather than fitted to the screen.
      {{"--height", "844"},
       [](Options& o) {
         o.height = 844;
         o.explicitSize = true;
       }},
      {{"--screenshot", "a b.png", "--after", "0"},
       [](Options& o) {
         // The path is one argument, so its space must survive. A delay of 0 is valid here,
         // whereas --seconds has to be greater than 0.
         o.screenshotPath = "a b.png";
         o.after = 0;
       }},
      {{"--replay", "run.replay"}, [](Options& o) { o.replayPath = "run.replay"; }},
      {{"--seconds=2.5", "--stats", "--first-frame"},
       [](Options& o) {
         // The value may also be joined to its option with an equals sign, and flags such as
         // --stats take no value.
         o.seconds = 2.5;
         o.stats = true;
         o.firstFrame = true;
       }},
      {{"--sign-in", "fails-once"}, [](Options& o) { o.signIn = engine::SignIn::FailsOnce; }},
      {{"--store", "/tmp/x", "--language", "German", "--script", "s.txt", "--pictures", "/tmp/p"},
       [](Options& o) {
         o.storeDir = "/tmp/x";
         o.picturesDir = "/tmp/p";
         o.language = "German";
         o.scriptPath = "s.txt";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    ParseResult result = Parse(c.args);
    // Has to stop the test on failure, because the optional is dereferenced below and reading an
    // empty one is undefined.
    ASSERT_TRUE(result.options.has_value()) << result.message;
    // Made afresh for each row, so no edit carries over into the next one.
    Options want;
    c.expect(want);
    const Options& got = *result.options;
    EXPECT_EQ(want.seed, got.seed);
    EXPECT_EQ(want.bot, got.bot);
    EXPECT_DOUBLE_EQ(want.botErrorMs, got.botErrorMs);
    EXPECT_EQ(want.width, got.width);
    EXPECT_EQ(want.height, got.height);
    EXPECT_EQ(want.explicitSize, got.explicitSize);
    EXPECT_EQ(want.screenshotPath, got.screenshotPath);
    EXPECT_DOUBLE_EQ(want.after, got.after);
    EXPECT_DOUBLE_EQ(want.seconds, got.seconds);
    EXPECT_EQ(want.stats, got.stats);
    EXPECT_EQ(want.storeDir, got.storeDir);
    EXPECT_EQ(want.picturesDir, got.picturesDir);
    EXPECT_EQ(want.language, got.language);
    EXPECT_EQ(want.scriptPath, got.scriptPath);
    EXPECT_EQ(want.signIn, got.signIn);
  }
}

// The expected text is matched as a substring, so a row can give the whole complaint or only its
// start, as the --ads row does.
struct BadCase {
  std::vector<std::string> args;
  std::string messagePart;
};

TEST(DesktopOptions, RejectsBadCommandLinesWithAClearMessage) {
  // A value may begin with a single dash: -1 and -5 get as far as the number checks and are
  // refused there. Another option is not taken as a value, so --script followed by --stats lacks
  // one. Choices are case-sensitive, and repeating an option is an error even when both values are
  // valid.
  const std::vector<BadCase> cases = {
      {{"--seed", "-1"}, "--seed must be a non-negative integer, got '-1'"},
      {{"--seed", "18446744073709551616"}, "--seed is out of range"},
      {{"--seed", "0x10"}, "--seed must be a non-negative integer, got '0x10'"},
      {{"--seed"}, "--seed needs a value"},
      {{"--bot", "smart"}, "--bot must be one of perfect, random, none; got 'smart'"},
      {{"--bot-error-ms", "-5"}, "--bot-error-ms must be at least 0, got -5"},
      {{"--width", "0"}, "--width must be between 1 and 8192, got 0"},
      {{"--height", "tall"}, "--height must be an integer, got 'tall'"},
      {{"--after", "-1"}, "--after must be at least 0, got -1"},
      {{"--seconds", "0"}, "--seconds must be greater than 0, got 0"},
      {{"--seconds", "inf"}, "--seconds must be a finite number of seconds"},
      {{"--seconds", "nan"}, "--seconds must be a finite number of seconds"},
      {{"--after", "nan"}, "--after must be a finite number"},
      {{"--bot-error-ms", "nan"}, "--bot-error-ms must be a finite number"},
      {{"--ads", "sometimes"}, "--ads: "},
      {{"--sign-in", "Fails"}, "--sign-in must be one of ok, fails, fails-once; got 'Fails'"},
      {{"--script", "--stats"}, "--script needs a value"},
      {{"--replay"}, "--replay needs a value"},
      {{"--language", ""}, "--language needs a file name"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--width", "5", "--width", "6"}, "--width given more than once"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    ParseResult result = Parse(c.args);
    EXPECT_FALSE(result.options.has_value());
    EXPECT_EQ(result.exitCode, 2);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with the program's name.
    EXPECT_EQ(result.message.rfind("turnroll: ", 0), 0u) << result.message;
    EXPECT_NE(result.message.find(c.messagePart), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
  }
}

TEST(DesktopOptions, HelpListsEveryOption) {
  // The width of 0 would be an error by itself, and it comes first; --help must still win and exit
  // with 0.
  ParseResult result = Parse({"--width", "0", "--help"});
  EXPECT_FALSE(result.options.has_value());
  EXPECT_EQ(result.exitCode, 0);
  for (const char* option :
       {"--screenshot", "--after", "--script", "--store", "--pictures", "--language", "--ads",
        "--bot", "--bot-error-ms", "--seconds", "--seed", "--width", "--height", "--stats",
        "--first-frame", "--sign-in"})
    EXPECT_NE(result.message.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace turnroll

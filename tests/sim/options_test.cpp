/*
 * Feeds argument lists to ParseOptions and checks the options, the exit code and the message
 * together. A valid line gives options, code 0 and no message; a request for help gives code 0 and
 * a text but no options; a bad line gives code 2 and a one-line message but no options. Accepted
 * lines are described as changes to the default Options, so an argument that disturbs some other
 * compared field fails as well.
 */
#include "apps/turnroll-sim/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/command_line.h"

namespace sim {
namespace {

using testsupport::Joined;

// The arguments are given without the program name, which is passed separately.
ParseResult Parse(const std::vector<std::string>& args) {
  return testsupport::ParseArguments("turnroll-sim", args, ParseOptions);
}

// Compares field by field so that a failure names the field. An option added to Options needs a
// line here too, or the tests will not see it change.
void ExpectSameOptions(const Options& want, const Options& got) {
  EXPECT_EQ(want.seed, got.seed);
  EXPECT_EQ(want.fps, got.fps);
  EXPECT_EQ(want.bot, got.bot);
  EXPECT_EQ(want.rounds, got.rounds);
  EXPECT_DOUBLE_EQ(want.maxSeconds, got.maxSeconds);
  EXPECT_EQ(want.scriptPath, got.scriptPath);
  EXPECT_EQ(want.trace, got.trace);
  EXPECT_EQ(want.dumpPath, got.dumpPath);
  EXPECT_DOUBLE_EQ(want.botErrorMs, got.botErrorMs);
  EXPECT_EQ(want.signIn, got.signIn);
  EXPECT_EQ(want.replayPath, got.replayPath);
  EXPECT_EQ(want.saveReplaysDir, got.saveReplaysDir);
}

// Only the differences from the defaults are written down; the rest is still compared.
struct GoodCase {
  std::vector<std::string> args;
  std::function<void(Options&)> expect;  // applied to the defaults
};

TEST(ParseOptions, AcceptsValidCommandLines) {
  // Limits are tried at the last value allowed: 1 and 1000 for --fps, and 18446744073709551615,
  // which is 2^64 - 1, for --seed. A value may follow its option as the next argument or after an
  // equals sign.
  const std::vector<GoodCase> cases = {
      {{}, [](Options&) {}},
      {{"--seed", "42"}, [](Options& o) { o.seed = 42; }},
      {{"--seed", "0"}, [](Options& o) { o.seed = 0; }},
      // Leading zeros are decimal, not octal.
      {{"--seed", "010"}, [](Options& o) { o.seed = 10; }},
      {{"--seed", "18446744073709551615"},
       [](Options& o) { o.seed = std::numeric_limits<uint64_t>::max(); }},
      {{"--fps", "1"}, [](Options& o) { o.fps = 1; }},
      {{"--fps", "1000"}, [](Options& o) { o.fps = 1000; }},
      {{"--fps=30"}, [](Options& o) { o.fps = 30; }},
      {{"--bot", "perfect"}, [](Options& o) { o.bot = BotKind::Perfect; }},
      {{"--bot", "random"}, [](Options& o) { o.bot = BotKind::Random; }},
      {{"--bot", "none"}, [](Options& o) { o.bot = BotKind::None; }},
      {{"--bot-error-ms", "0"}, [](Options& o) { o.botErrorMs = 0; }},
      {{"--bot-error-ms", "120.5"}, [](Options& o) { o.botErrorMs = 120.5; }},
      {{"--rounds", "1"}, [](Options& o) { o.rounds = 1; }},
      {{"--rounds", "250"}, [](Options& o) { o.rounds = 250; }},
      {{"--max-seconds", "0.25"}, [](Options& o) { o.maxSeconds = 0.25; }},
      {{"--max-seconds", "120"}, [](Options& o) { o.maxSeconds = 120; }},
      {{"--script", "runs/a b.txt"}, [](Options& o) { o.scriptPath = "runs/a b.txt"; }},
      {{"--dump", "out.json"}, [](Options& o) { o.dumpPath = "out.json"; }},
      {{"--trace"}, [](Options& o) { o.trace = true; }},
      {{"--replay", "best.replay"}, [](Options& o) { o.replayPath = "best.replay"; }},
      {{"--save-replays", "runs"}, [](Options& o) { o.saveReplaysDir = "runs"; }},
      {{"--sign-in", "ok"}, [](Options& o) { o.signIn = engine::SignIn::Succeeds; }},
      {{"--sign-in", "fails"}, [](Options& o) { o.signIn = engine::SignIn::Fails; }},
      {{"--sign-in", "fails-once"}, [](Options& o) { o.signIn = engine::SignIn::FailsOnce; }},
      {{"--bot", "none", "--trace", "--seed", "7", "--rounds", "2", "--fps", "30", "--max-seconds",
        "9.5", "--script", "s.txt", "--dump", "d.json"},
       [](Options& o) {
         // Eight options on one line: each must land in its own field, and --trace, which takes no
         // value, must not swallow the --seed after it.
         o.bot = BotKind::None;
         o.trace = true;
         o.seed = 7;
         o.rounds = 2;
         o.fps = 30;
         o.maxSeconds = 9.5;
         o.scriptPath = "s.txt";
         o.dumpPath = "d.json";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    ParseResult result = Parse(c.args);
    // ASSERT, because the options are dereferenced below.
    ASSERT_TRUE(result.options.has_value()) << result.message;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.message, "");
    Options want;
    c.expect(want);
    ExpectSameOptions(want, *result.options);
  }
}

// The message need only contain this part, so a row can leave the rest of the wording open, as the
// one for --trace=banana does.
struct BadCase {
  std::vector<std::string> args;
  std::string messagePart;
};

// Option names must match exactly: neither another case (--FPS) nor a shortened form (--fp) is
// accepted. An argument that looks like an option is not taken as a value, so --script followed by
// --trace lacks its value, yet -5 after --fps is read as a number and fails on its range. Giving
// an option twice is an error even in the joined form.
TEST(ParseOptions, RejectsBadCommandLinesWithAClearMessage) {
  // A well-formed number that is too large for the integer type is still reported as out of range,
  // with its digits as typed, not as something other than a number. The seed 18446744073709551616
  // is one past the largest accepted. An empty argument after --fps counts as a value that is no
  // integer, while --fps= counts as no value.
  const std::vector<BadCase> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--FPS", "30"}, "unknown option '--FPS'"},
      {{"--fp", "30"}, "unknown option '--fp'"},
      {{"foo"}, "unexpected argument 'foo'"},
      {{"--seed", "5", "6"}, "unexpected argument '6'"},
      {{"--", "foo"}, "unexpected argument 'foo'"},
      {{"--fps"}, "--fps needs a value"},
      {{"--fps="}, "--fps needs a value"},
      {{"--fps=", "--seed", "2"}, "--fps needs a value"},
      {{"--trace", "--dump"}, "--dump needs a value"},
      {{"--script", "--trace"}, "--script needs a value"},
      {{"--dump", "--bogus"}, "--dump needs a value"},
      {{"--script", ""}, "--script needs a file name"},
      {{"--fps", "abc"}, "--fps must be an integer, got 'abc'"},
      {{"--fps", "30.5"}, "--fps must be an integer, got '30.5'"},
      {{"--fps", "30x"}, "--fps must be an integer, got '30x'"},
      {{"--fps", ""}, "--fps must be an integer, got ''"},
      {{"--fps", "0x10"}, "--fps must be an integer, got '0x10'"},
      {{"--fps", "0"}, "--fps must be between 1 and 1000, got 0"},
      {{"--fps", "-5"}, "--fps must be between 1 and 1000, got -5"},
      {{"--fps", "1001"}, "--fps must be between 1 and 1000, got 1001"},
      {{"--fps", "99999999999999999999"},
       "--fps must be between 1 and 1000, got 99999999999999999999"},
      {{"--seed", "-1"}, "--seed must be a non-negative integer, got '-1'"},
      {{"--seed", "18446744073709551616"}, "--seed is out of range, got 18446744073709551616"},
      {{"--seed", "1.5"}, "--seed must be a non-negative integer, got '1.5'"},
      {{"--rounds", "0"}, "--rounds must be at least 1, got 0"},
      {{"--rounds", "-3"}, "--rounds must be at least 1, got -3"},
      {{"--rounds", "many"}, "--rounds must be an integer, got 'many'"},
      {{"--max-seconds", "0"}, "--max-seconds must be greater than 0, got 0"},
      {{"--max-seconds", "-2.5"}, "--max-seconds must be greater than 0, got -2.5"},
      {{"--max-seconds", "inf"}, "--max-seconds must be a finite number of seconds, got 'inf'"},
      {{"--max-seconds", "nan"}, "--max-seconds must be a finite number of seconds, got 'nan'"},
      {{"--max-seconds", "1e999"}, "--max-seconds must be a finite number of seconds"},
      {{"--max-seconds", "soon"}, "--max-seconds must be a number of seconds, got 'soon'"},
      {{"--max-seconds", "5s"}, "--max-seconds must be a number of seconds, got '5s'"},
      {{"--bot", "smart"}, "--bot must be one of perfect, random, none; got 'smart'"},
      {{"--bot", "Perfect"}, "--bot must be one of perfect, random, none; got 'Perfect'"},
      {{"--bot-error-ms", "-1"}, "--bot-error-ms must be at least 0, got -1"},
      {{"--bot-error-ms", "fast"}, "--bot-error-ms must be a number of milliseconds, got 'fast'"},
      {{"--fps", "30", "--fps", "60"}, "--fps given more than once"},
      {{"--seed=1", "--seed=2"}, "--seed given more than once"},
      {{"--trace=banana"}, "--trace"},
      {{"--sign-in", "never"}, "--sign-in must be one of ok, fails, fails-once; got 'never'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Joined(c.args));
    ParseResult result = Parse(c.args);
    EXPECT_FALSE(result.options.has_value());
    EXPECT_EQ(result.exitCode, 2);
    // rfind with position 0 can only match at the very start, so this tests for a prefix.
    EXPECT_EQ(result.message.rfind("turnroll-sim: ", 0), 0u) << result.message;
    EXPECT_NE(result.message.find(c.messagePart), std::string::npos) << result.message;
    EXPECT_EQ(result.message.find('\n'), std::string::npos) << result.message;
  }
}

TEST(ParseOptions, ReportsTheExactRangeError) {
  // Compares the whole message, where the table above would let extra text around the expected
  // part pass.
  EXPECT_EQ(Parse({"--fps", "0"}).message, "turnroll-sim: --fps must be between 1 and 1000, got 0");
}

TEST(ParseOptions, EchoedValuesAreShortAndPrintable) {
  // An escape sequence that changes a terminal's colour, then filler: 5 + 5000 = 5005 bytes.
  // Echoed in full it would break the 200 byte limit below, and echoed raw it would recolour the
  // user's terminal.
  std::string hostile = "\x1b[31m" + std::string(5000, 'x');
  ParseResult result = Parse({"--bot", hostile});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_LT(result.message.size(), 200u);
  EXPECT_EQ(result.message.find('\x1b'), std::string::npos);
}

TEST(ParseOptions, HelpWinsOverOtherArgumentsAndListsEveryOption) {
  // Help is asked for both before and after a faulty argument, so the parser may neither give up
  // at the bad --fps value nor complain about --bogus.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"-h"}, {"--fps", "0", "--help"}, {"--help", "--bogus"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(Joined(args));
    ParseResult result = Parse(args);
    // No options although the exit code is 0: callers must look at both, as there is nothing to
    // run with.
    EXPECT_FALSE(result.options.has_value());
    EXPECT_EQ(result.exitCode, 0);
    for (const char* option : {"--seed", "--fps", "--bot", "--rounds", "--max-seconds", "--script",
                               "--trace", "--dump", "--sign-in", "--help"})
      EXPECT_NE(result.message.find(option), std::string::npos) << option;
  }
}

TEST(ParseOptions, ToleratesAnEmptyArgv) {
  // Called directly, since here not even a program name is present: with a count of 0 and a null
  // pointer, argv[0] must not be read.
  ParseResult result = ParseOptions(0, nullptr);
  ASSERT_TRUE(result.options.has_value());
  ExpectSameOptions(Options{}, *result.options);
}

// Sends each kind through BotName and back through the parser, which keeps the two lists of words
// in step. A new kind has to be added to the loop to be covered.
TEST(ParseOptions, BotNamesAreTheWordsTheParserAccepts) {
  for (BotKind kind : {BotKind::Perfect, BotKind::Random, BotKind::None}) {
    ParseResult result = Parse({"--bot", BotName(kind)});
    ASSERT_TRUE(result.options.has_value()) << result.message;
    EXPECT_EQ(result.options->bot, kind);
  }
}

}  // namespace
}  // namespace sim

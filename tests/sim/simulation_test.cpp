// The simulator as a whole: determinism, the round flow and scripts.
#include "apps/turnroll-sim/simulation.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "apps/turnroll-sim/dump.h"
#include "apps/turnroll-sim/session.h"

namespace sim {
namespace {

using host::ParseScript;
using host::Script;
using host::ScriptResult;

struct SimRun {
  std::vector<nlohmann::json> rounds;
  std::vector<nlohmann::json> events;
  RunResult result;
};

SimRun Simulate(const Options& options, const std::string& scriptText = "") {
  std::ostringstream summaries, trace;
  std::optional<Script> script;
  if (!scriptText.empty()) {
    ScriptResult parsed = ParseScript(scriptText);
    EXPECT_TRUE(parsed.script) << parsed.error;
    script = parsed.script;
  }
  SimRun run;
  run.result = RunSimulation(options, script ? &*script : nullptr, summaries, &trace);
  std::istringstream lines(summaries.str());
  for (std::string line; std::getline(lines, line);)
    run.rounds.push_back(nlohmann::json::parse(line));
  std::istringstream events(trace.str());
  for (std::string line; std::getline(events, line);)
    run.events.push_back(nlohmann::json::parse(line));
  return run;
}

int Count(const SimRun& run, const std::string& ev) {
  return static_cast<int>(std::count_if(run.events.begin(), run.events.end(),
                                        [&](const auto& e) { return e["ev"] == ev; }));
}

TEST(Simulation, SameSeedPlaysTheSameGame) {
  Options options;
  options.bot = BotKind::Random;
  options.rounds = 4;
  options.maxSeconds = 60;
  options.seed = 42;
  const SimRun a = Simulate(options), b = Simulate(options);
  ASSERT_EQ(a.rounds.size(), 4u);
  EXPECT_EQ(a.rounds, b.rounds);
  EXPECT_EQ(a.events, b.events);
  options.seed = 43;
  EXPECT_NE(Simulate(options).events, a.events);
}

TEST(Simulation, PerfectBotNeverMisses) {
  Options options;
  options.maxSeconds = 120;
  const SimRun run = Simulate(options);
  ASSERT_EQ(run.rounds.size(), 1u);
  EXPECT_EQ(run.rounds[0]["end"], "running");
  EXPECT_GT(run.rounds[0]["points"].get<int>(), 150);
  EXPECT_EQ(Count(run, "gameOver"), 0);
}

TEST(Simulation, SummaryLinesFollowEachRound) {
  Options options;
  options.bot = BotKind::None;
  options.tutorialDone = true;  // nobody would tap through the tutorial
  options.rounds = 2;
  options.maxSeconds = 30;
  const SimRun run = Simulate(options);
  ASSERT_EQ(run.rounds.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(run.rounds[i]["round"], i + 1);
    EXPECT_EQ(run.rounds[i]["end"], "rolledOff");
    EXPECT_EQ(run.rounds[i]["points"], 0);
    EXPECT_GT(run.rounds[i]["seconds"].get<double>(), 1.0);
  }
  EXPECT_EQ(Count(run, "reset"), 1);
}

TEST(Simulation, FirstRunPlaysTheTutorialThenOrdinaryRounds) {
  Options options;
  options.rounds = 1;
  options.maxSeconds = 40;
  const SimRun run = Simulate(options);
  EXPECT_EQ(Count(run, "tutorialEnded"), 1);
  int stops = 0;
  for (const auto& e : run.events) {
    stops += e["ev"] == "screen" && e["name"] == "Tutorial" && e["shown"] == true ? 1 : 0;
  }
  EXPECT_EQ(stops, 5);
  ASSERT_EQ(run.rounds.size(), 1u);
  EXPECT_EQ(run.rounds[0]["round"], 1);
  EXPECT_GT(run.rounds[0]["points"].get<int>(), 10);  // an ordinary round after it
}

TEST(Simulation, ScriptDrivesTheRound) {
  Options options;
  options.bot = BotKind::None;
  options.tutorialDone = true;
  options.maxSeconds = 6;
  const SimRun run = Simulate(options, "1.6 start\n1.7 tap  # far too early\n4 back\n4.5 back\n");
  ASSERT_EQ(run.rounds.size(), 1u);
  EXPECT_EQ(run.rounds[0]["end"], "missed");
  EXPECT_EQ(Count(run, "toast"), 1);
  EXPECT_EQ(Count(run, "quit"), 1);
  for (const auto& e : run.events) {
    EXPECT_TRUE(e.contains("t") && e.contains("f") && e.contains("ev")) << e.dump();
  }
}

TEST(Simulation, PressOfAnUnknownControlIsAnError) {
  Options options;
  options.bot = BotKind::None;
  const SimRun run = Simulate(options, "1 press NoSuchButton\n");
  EXPECT_EQ(run.result.exitCode, 2);
  EXPECT_NE(run.result.error.find("NoSuchButton"), std::string::npos);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

using host::ParseScript;
using host::Script;
using host::ScriptResult;

// A stored key that is not UTF-8 used to end the dump with an exception,
// leaving the file empty.
TEST(Simulation, ADumpWithAStoredKeyThatIsNotUtf8IsWrittenWhole) {
  Session session;
  session.Frame();
  session.engine().preferences().SetInt(
      "Bad\xff"
      "Key",
      3);
  const auto state =
      nlohmann::json::parse(DumpText(DumpState(session.engine(), session.controller())));
  EXPECT_EQ(state["store"]["Bad\xEF\xBF\xBDKey"], 3);
  EXPECT_TRUE(state["controller"].contains("gemCount"));
}

// A store the run cannot use is said on standard error: as a plain line, or
// as a trace event when the trace is on, never both.
TEST(Simulation, StoreProblemsAreLoggedAsLinesOrAsTraceEvents) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("turnroll-sim-log-test-" + std::to_string(::getpid()));
  const struct {
    const char* what;
    std::function<void()> make;
    std::filesystem::path store;
    const char* says;
  } cases[] = {
      {"a store that is a file", [&] { std::ofstream(dir / "file"); }, dir / "file",
       "progress: cannot open"},
      {"a services file that is a folder",
       [&] { std::filesystem::create_directories(dir / "store" / "services.txt"); }, dir / "store",
       "game services: cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool traced : {false, true}) {
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      c.make();
      Options options;
      options.storeDir = c.store.string();
      options.maxSeconds = 1;
      options.trace = traced;
      std::ostringstream summaries, trace, log;
      const RunResult result =
          RunSimulation(options, nullptr, summaries, traced ? &trace : nullptr, &log);
      EXPECT_EQ(result.exitCode, 0) << result.error;
      if (!traced) {
        const std::string lines = log.str();
        EXPECT_EQ(lines.find("turnroll-sim: " + std::string(c.says)), 0u) << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        continue;
      }
      EXPECT_EQ(log.str(), "");
      int said = 0;
      std::istringstream events(trace.str());
      for (std::string line; std::getline(events, line);) {
        const auto e = nlohmann::json::parse(line);
        if (e["ev"] == "log" && e["text"].get<std::string>().find(c.says) == 0) ++said;
      }
      EXPECT_EQ(said, 1);
    }
  }
  std::filesystem::remove_all(dir);
}

TEST(Simulation, TwoRunsShareProgressThroughTheStoreFolder) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("turnroll-sim-share-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  Options options;
  options.storeDir = dir.string();
  options.rounds = 1;
  options.maxSeconds = 200;
  options.bot = BotKind::Random;  // short rounds that reach the score screen
  const SimRun first = Simulate(options);
  ASSERT_EQ(first.rounds.size(), 1u);
  // The first run did the tutorial and one round; the second starts there.
  options.maxSeconds = 3;
  options.dumpPath = (dir / "dump.json").string();
  const SimRun second = Simulate(options);
  std::ifstream dump(options.dumpPath);
  const auto state = nlohmann::json::parse(dump);
  EXPECT_EQ(state["store"]["ShowTutorial"], 0);
  // The tutorial round and the first run's round were counted and saved;
  // the second run adds its own on top.
  EXPECT_GE(state["store"]["RoundsPlayed"].get<int>(), 2);
  EXPECT_GE(state["controller"]["roundsPlayed"].get<int>(), 3);
  EXPECT_EQ(state["controller"]["showTutorial"], 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// The random bot plays like a person: some rounds end early, some run long,
// and both ways of losing happen.
TEST(Simulation, RandomBotRoundsEndBothWaysAndScore) {
  std::set<std::string> ends;
  int scoring = 0, rounds = 0;
  for (uint64_t seed : {1, 2, 3}) {
    Options options;
    options.bot = BotKind::Random;
    options.tutorialDone = true;
    options.rounds = 8;
    options.maxSeconds = 1000;
    options.seed = seed;
    const SimRun run = Simulate(options);
    ASSERT_EQ(run.rounds.size(), 8u) << seed;
    for (const auto& round : run.rounds) {
      ends.insert(round["end"].get<std::string>());
      scoring += round["points"].get<int>() > 0 ? 1 : 0;
      ++rounds;
    }
  }
  EXPECT_EQ(ends, (std::set<std::string>{"missed", "rolledOff"}));
  EXPECT_GT(scoring, rounds / 2);
}

TEST(Simulation, TheRandomBotsErrorSetsHowLongRoundsLast) {
  auto meanPoints = [](double errorMs) {
    Options options;
    options.bot = BotKind::Random;
    options.botErrorMs = errorMs;
    options.tutorialDone = true;
    options.rounds = 10;
    options.maxSeconds = 5000;
    const SimRun run = Simulate(options);
    double sum = 0;
    for (const auto& round : run.rounds) sum += round["points"].get<int>();
    return sum / static_cast<double>(run.rounds.size());
  };
  EXPECT_LT(meanPoints(120), meanPoints(40));
}

int FrameOf(const SimRun& run, const std::string& ev) {
  for (const auto& e : run.events)
    if (e["ev"] == ev) return e["f"].get<int>();
  return -1;
}

// A line at 0 acted before the first frame: the round started before the
// game had, and the menu then came up over the rolling round.
TEST(Simulation, AScriptLineAtZeroRunsInTheFirstFrame) {
  Options options;
  options.bot = BotKind::None;
  options.tutorialDone = true;
  options.maxSeconds = 1;
  const SimRun run = Simulate(options, "0 start\n");
  EXPECT_EQ(FrameOf(run, "roundStarted"), 1);
  // The menu the first frame showed is hidden again by the start.
  std::vector<bool> menu;
  for (const auto& e : run.events)
    if (e["ev"] == "screen" && e["name"] == "MainMenu") menu.push_back(e["shown"].get<bool>());
  EXPECT_EQ(menu, (std::vector<bool>{true, false}));
}

// The run ends 1.5 s after the last fall; a line due in that very frame was
// dropped.
TEST(Simulation, EveryScriptLineReachesTheGameEvenInTheLastFrame) {
  Options options;
  options.bot = BotKind::None;
  options.tutorialDone = true;
  options.maxSeconds = 30;
  const std::string start = "1.6 start\n";
  const SimRun first = Simulate(options, start);
  double fall = -1;
  for (const auto& e : first.events)
    if (e["ev"] == "gameOver") fall = e["t"].get<double>();
  ASSERT_GT(fall, 0);
  const double lastFrame = first.events.back()["t"].get<double>();
  // The back key, due in the frame the run ends with, shows the quit toast.
  char line[64];
  std::snprintf(line, sizeof line, "%.4f back\n", fall + 1.5);
  const SimRun run = Simulate(options, start + line);
  EXPECT_EQ(Count(run, "toast"), 1) << line << "first run's last event at " << lastFrame;
}

}  // namespace
}  // namespace sim

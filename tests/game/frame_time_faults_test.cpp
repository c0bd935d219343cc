// Frame times as a platform may hand them in, sound and broken, at each time
// scale a round runs at. Whatever the clock says, the round stays whole (its
// points are its landings and gems, it ends once and the next one plays),
// the track's triggers fire once per block, nothing moves further in a frame
// than the longest frame allows, and no NaN reaches a transform.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "apps/turnroll-sim/session.h"
#include "engine/physics/collider.h"
#include "game/play/game_controller.h"
#include "game/scene/track_geometry.h"
#include "game/track/floor.h"
#include "host/bot.h"

namespace game::testing {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kFrame = 1.0f / 60;

struct FrameTime {
  const char* name;
  float seconds;
  bool afterResume = false;  // the application comes back just before it
};
const FrameTime kFrameTimes[] = {
    {"zero", 0},
    {"tiny", 1e-7f},
    {"normal", kFrame},
    {"a quarter second", 0.25f},
    {"five seconds after a resume", 5, true},
    {"five seconds", 5},
    {"negative", -kFrame},
    {"NaN", kNaN},
    {"infinite", kInf},
    {"minus infinite", -kInf},
};

enum class Moment { RoundStart, TopSpeed, TutorialStop, ApplicationPaused };
const char* Name(Moment m) {
  switch (m) {
    case Moment::RoundStart:
      return "round start";
    case Moment::TopSpeed:
      return "top speed";
    case Moment::TutorialStop:
      return "tutorial stop";
    case Moment::ApplicationPaused:
      return "application paused";
  }
  return "?";
}

void PrintTo(Moment m, std::ostream* out) { *out << Name(m); }

bool Finite(engine::Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(engine::Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Depth of the near edge of a block's floor collider, which the builder and
// the remover meet.
float NearEdge(const engine::Transform& block) {
  const auto* floor = block.gameObject().GetComponent<Floor>();
  if (!floor || !floor->subFloor) return block.position().z;
  const auto* box = floor->subFloor->GetComponent<engine::BoxCollider>();
  const engine::Transform& part = floor->subFloor->transform();
  return box ? part.TransformPoint(box->center - engine::Vector3{0, 0, box->size.z / 2}).z
             : part.position().z;
}

// Failures of the running test so far, to tell one case's from another's.
int FailuresSoFar() {
  const ::testing::TestResult& result =
      *::testing::UnitTest::GetInstance()->current_test_info()->result();
  int failed = 0;
  for (int i = 0; i < result.total_part_count(); ++i)
    failed += result.GetTestPartResult(i).failed();
  return failed;
}

// Plays the game frame by frame (the perfect bot taps, and taps on at the
// tutorial's stops when told to) and checks after every frame what no frame
// time may break.
class Watch {
 public:
  explicit Watch(sim::Session& session) : session_(session), failuresBefore_(FailuresSoFar()) {
    session_.SetTraceListener([this](std::string_view line) { Heard(line); });
  }

  // Every object's placement is checked after each frame while set.
  bool strict = false;

  // One frame of `seconds`; false once a check failed.
  bool Frame(float seconds, bool tapAtStops = false) {
    GameController& game = session_.controller();
    const bool rolling = !game.gameOver;
    Remember();
    engine::InputFrame input;
    // The tutorial's round is tapped on at its stops only, as a player does.
    input.pointerDown =
        game.showTutorial == 1 ? tapAtStops && game.paused : bot_.WantsTap(session_.engine(), game);
    input.pointerHeld = input.pointerDown;
    const double before = session_.now();
    session_.FrameOf(seconds, input);
    EXPECT_TRUE(std::isfinite(session_.now()) && session_.now() >= before)
        << "the clock went from " << before << " to " << session_.now();
    if (strict) CheckTransforms();
    if (rolling) CheckTrack(!game.gameOver);
    if (!game.gameOver && game.canJump) {
      EXPECT_EQ(game.shownPoints(), turns_ + gems_) << "points that are not landings and gems";
    }
    return ok();
  }
  // No check has failed since this watch began.
  bool ok() const { return FailuresSoFar() == failuresBefore_; }
  bool Run(double seconds, bool tapAtStops = false) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (!Frame(kFrame, tapAtStops)) return false;
    }
    return true;
  }

  // With no block about to meet the builder, every block that passed it
  // built exactly one.
  void ExpectOneBlockPerCrossing() {
    const float builder = BuilderFace();
    GameController& game = session_.controller();
    for (int i = 0; i < 120; ++i) {
      bool quiet = game.canSpawnFloor;
      for (const engine::Transform* block : game.floorList)
        quiet = quiet && std::fabs(NearEdge(*block) - builder) > 0.5f;
      if (quiet || game.gameOver) break;
      Frame(kFrame);
    }
    if (!game.gameOver) {
      EXPECT_EQ(built_, crossed_) << "blocks built by the builder";
    }
  }

  int rounds() const { return roundsStarted_; }
  int endings() const { return gameOvers_; }
  int stops() const { return stops_; }

 private:
  static float BuilderFace() { return geometry::kBuilderDepth + geometry::kBuilderThickness / 2; }

  void Heard(std::string_view line) {
    auto is = [&](std::string_view ev) { return line.find(ev) != std::string_view::npos; };
    if (is(R"("ev":"roundStarted")")) {
      ++roundsStarted_;
      turns_ = gems_ = 0;
    } else if (is(R"("ev":"gameOver")")) {
      ++gameOvers_;
    } else if (is(R"("ev":"turn")")) {
      ++turns_;
    } else if (is(R"("ev":"gem")")) {
      ++gems_;
    } else if (is(R"("ev":"blockBuilt")")) {
      ++builtThisFrame_;
    } else if (is(R"("ev":"screen","name":"Tutorial","shown":true)")) {
      ++stops_;
    }
  }

  struct Seen {
    const engine::Transform* block;
    std::size_t index;
    engine::Vector3 position;
    float nearEdge;
  };
  void Remember() {
    GameController& game = session_.controller();
    seen_.clear();
    for (std::size_t i = 0; i < game.floorList.size(); ++i) {
      const engine::Transform* block = game.floorList[i];
      seen_.push_back({block, i, block->position(), NearEdge(*block)});
    }
    ball_ = game.playerBall ? game.playerBall->transform().position() : engine::Vector3{};
    builtThisFrame_ = 0;
  }

  // Every object's placement is a number.
  void CheckTransforms() {
    std::unordered_set<engine::Transform*> roots;
    session_.engine().scene().ForEachActiveComponent([&](engine::Component& c) {
      engine::Transform* t = &c.gameObject().transform();
      while (t->parent()) t = t->parent();
      roots.insert(t);
    });
    std::vector<engine::Transform*> open(roots.begin(), roots.end());
    while (!open.empty()) {
      engine::Transform* t = open.back();
      open.pop_back();
      if (!Finite(t->position()) || !Finite(t->rotation()) || !Finite(t->localScale())) {
        ADD_FAILURE() << t->gameObject().name() << " has a placement that is not a number";
        return;
      }
      open.insert(open.end(), t->children().begin(), t->children().end());
    }
    const engine::Time& time = session_.engine().time();
    EXPECT_TRUE(std::isfinite(time.time) && std::isfinite(time.realTime));
    EXPECT_TRUE(time.deltaTime >= 0 && std::isfinite(time.deltaTime)) << time.deltaTime;
  }

  // Blocks and the ball move at most as far as the longest frame at the top
  // speed takes them, and each block that meets the builder builds one.
  void CheckTrack(bool stillRolling) {
    GameController& game = session_.controller();
    constexpr float kTopScale = 1.16f;
    const float farthest = geometry::kTrackSpeed * kTopScale * engine::Engine::kMaxFrameSeconds;
    const float builder = BuilderFace();
    for (std::size_t i = 0; i < game.floorList.size(); ++i) {
      const engine::Transform* block = game.floorList[i];
      for (const Seen& s : seen_) {
        // A block taken back from the pool in this frame comes later in
        // the list than it was: that is a new block, not a jump.
        if (s.block != block || i > s.index) continue;
        const engine::Vector3 moved = block->position() - s.position;
        EXPECT_LE(std::fabs(moved.z), farthest + 1e-3f) << "a block jumped";
        EXPECT_LE(std::fabs(moved.x) + std::fabs(moved.y), 1e-3f) << "a block left the axis";
        if (s.nearEdge >= builder && NearEdge(*block) < builder) ++crossed_;
      }
    }
    built_ += builtThisFrame_;
    if (stillRolling && game.playerBall) {
      const engine::Vector3 d = game.playerBall->transform().position() - ball_;
      EXPECT_LE(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0f) << "the ball jumped";
    }
    EXPECT_LE(std::abs(built_ - crossed_), 1) << "built " << built_ << " for " << crossed_;
  }

  sim::Session& session_;
  const int failuresBefore_;
  host::PerfectBot bot_;
  std::vector<Seen> seen_;
  engine::Vector3 ball_;
  int turns_ = 0, gems_ = 0, roundsStarted_ = 0, gameOvers_ = 0, stops_ = 0;
  int builtThisFrame_ = 0, built_ = 0, crossed_ = 0;
};

sim::SessionConfig Player(bool firstRun) {
  sim::SessionConfig config;
  config.seed = 11;
  config.tutorialDone = !firstRun;
  return config;
}

// Reaches `moment` with sound frames.
void Reach(Moment moment, sim::Session& session, Watch& watch) {
  GameController& game = session.controller();
  ASSERT_TRUE(watch.Run(1.5));
  ASSERT_TRUE(session.Press("StartGameCollider"));
  switch (moment) {
    case Moment::RoundStart:
    case Moment::ApplicationPaused:
      ASSERT_TRUE(watch.Run(1.5));
      break;
    case Moment::TopSpeed:
      for (int i = 0; i < 60 * 240 && session.engine().time().timeScale <= 1.15f; ++i)
        ASSERT_TRUE(watch.Frame(kFrame));
      ASSERT_GT(session.engine().time().timeScale, 1.15f);
      break;
    case Moment::TutorialStop:
      for (int i = 0; i < 600 && !game.paused; ++i) ASSERT_TRUE(watch.Frame(kFrame));
      ASSERT_TRUE(game.paused);
      break;
  }
  ASSERT_FALSE(game.gameOver);
}

// Two seconds of `frame` at `moment`, every other frame a sound one, then
// sound frames again.
void PlayThrough(Moment moment, const FrameTime& frame) {
  const bool tutorial = moment == Moment::TutorialStop;
  sim::Session session(Player(tutorial));
  Watch watch(session);
  GameController& game = session.controller();
  Reach(moment, session, watch);
  if (!watch.ok()) return;
  engine::Engine& engine = session.engine();
  const int points = game.shownPoints();
  const int stops = watch.stops();
  const float depth = game.floorList.front()->position().z;

  watch.strict = true;
  if (moment == Moment::ApplicationPaused) engine.Pause(true);
  for (int i = 0; i < 120; ++i) {
    const double gameTime = engine.time().time;
    if (frame.afterResume) {
      engine.Pause(true);
      engine.Pause(false);
    }
    if (!watch.Frame(frame.seconds)) return;
    if (frame.afterResume) {
      EXPECT_EQ(engine.time().time, gameTime) << "the first frame back counted";
    }
    if (!watch.Frame(kFrame)) return;
  }
  if (moment == Moment::ApplicationPaused) engine.Pause(false);

  if (tutorial) {
    // Nobody tapped: the stop still holds the track, and was one stop.
    EXPECT_TRUE(game.paused);
    EXPECT_FLOAT_EQ(game.floorList.front()->position().z, depth);
    EXPECT_EQ(watch.stops(), stops);
    // Tapped on, the tutorial goes on to its next stop.
    ASSERT_TRUE(watch.Run(4, true));
    EXPECT_GT(watch.stops(), stops);
    EXPECT_FALSE(game.gameOver);
    return;
  }
  // The round plays on and scores.
  ASSERT_TRUE(watch.Run(6));
  watch.ExpectOneBlockPerCrossing();
  EXPECT_EQ(watch.rounds(), 1);
  if (!game.gameOver) {
    EXPECT_GT(game.shownPoints(), points) << "the round no longer scores";
    EXPECT_EQ(watch.endings(), 0);
    return;
  }
  // Lost in the bad frames (the bot taps once a frame, however long): the
  // round ended once, and the next one plays.
  EXPECT_EQ(watch.endings(), 1);
  ASSERT_TRUE(watch.Run(2));
  ASSERT_TRUE(session.Press("ReplayButton"));
  ASSERT_TRUE(watch.Run(2));
  ASSERT_TRUE(session.Press("StartGameCollider"));
  ASSERT_TRUE(watch.Run(4));
  EXPECT_EQ(watch.rounds(), 2);
  EXPECT_FALSE(game.gameOver);
  EXPECT_GT(game.shownPoints(), 3);
}

class FrameTimeFaults : public ::testing::TestWithParam<Moment> {};

TEST_P(FrameTimeFaults, RoundsStayWholeWhateverTheFrameTime) {
  for (const FrameTime& frame : kFrameTimes) {
    SCOPED_TRACE(std::string(Name(GetParam())) + ", frames " + frame.name);
    PlayThrough(GetParam(), frame);
  }
}

// The simulator's autoplay paces the screens between rounds on the real
// clock: broken frame times between sound ones must not stop it.
TEST(Autoplay, PlaysItsRoundsThroughBrokenFrameTimes) {
  for (const float broken : {-kFrame, kNaN, kInf, -kInf}) {
    SCOPED_TRACE("frames of " + std::to_string(broken));
    sim::SessionConfig config = Player(false);
    config.autoplay = true;
    config.bot = host::BotKind::Random;
    config.rounds = 3;
    int reported = 0;
    config.onRound = [&](const host::RoundSummary&) { ++reported; };
    sim::Session session(config);
    for (int i = 0; i < 60 * 120 && !session.host().finished(); ++i) {
      session.FrameOf(broken);
      session.Frame();
    }
    EXPECT_TRUE(session.host().finished());
    EXPECT_EQ(reported, 3);
  }
}

std::string TestName(const ::testing::TestParamInfo<Moment>& info) {
  std::string name = Name(info.param);
  // "round start" → "RoundStart"
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (at == 0 || name[at - 1] == ' ') name[at] = static_cast<char>(std::toupper(name[at]));
  }
  std::erase(name, ' ');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Moments, FrameTimeFaults,
                         ::testing::Values(Moment::RoundStart, Moment::TopSpeed,
                                           Moment::TutorialStop, Moment::ApplicationPaused),
                         TestName);

}  // namespace
}  // namespace game::testing

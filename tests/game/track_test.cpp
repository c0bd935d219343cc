// Building, moving and recycling the track.
#include <algorithm>
#include <cmath>
#include <random>

#include "game/common/scene_contract.h"
#include "game/track/floor.h"
#include "tests/game/round_fixture.h"

namespace game::testing {
namespace {

using TrackTest = RoundTest;

float MarkerOffset(const engine::Transform& block) {
  const auto* floor = block.gameObject().GetComponent<Floor>();
  return floor->nextSpawnPos->localPosition().z;
}

// Checks that the blocks in play form one chain: each starts at the end
// marker of the one before, turned ±45 degrees from it, and the turn queue
// agrees with the turns still ahead.
void ExpectChained(const GameController& game, size_t queueStart) {
  const auto& blocks = game.floorList;
  for (size_t i = 1; i < blocks.size(); ++i) {
    const float expectedDepth = blocks[i - 1]->position().z + MarkerOffset(*blocks[i - 1]);
    EXPECT_NEAR(blocks[i]->position().z, expectedDepth, 1e-3) << "block " << i;
    const float step =
        engine::WrapDegrees(blocks[i]->eulerAngles().z - blocks[i - 1]->eulerAngles().z + 180) -
        180;
    EXPECT_NEAR(std::fabs(step), 45, 1e-2) << "block " << i;
    if (i >= queueStart && i - queueStart < game.rotationList.size()) {
      // true: built at -45 degrees from the block before.
      EXPECT_EQ(game.rotationList[i - queueStart], step < 0) << "block " << i;
    }
  }
}

TEST_F(TrackTest, NewTrackIsStartBlockAndTwelveChainedBlocks) {
  WaitForTrack();
  const auto& blocks = game().floorList;
  ASSERT_EQ(blocks.size(), 13u);
  EXPECT_EQ(blocks[0]->gameObject().name(), "StartBlock");
  EXPECT_FLOAT_EQ(blocks[0]->position().z, -3.2f);
  EXPECT_NEAR(blocks[0]->eulerAngles().z, 0, 1e-4);
  ASSERT_EQ(game().rotationList.size(), 12u);
  ExpectChained(game(), 1);
  EXPECT_NEAR(engine::WrapDegrees(game().lastFloorRotation), blocks.back()->eulerAngles().z, 1e-2);
  const auto built = EventsNamed("blockBuilt");
  ASSERT_EQ(built.size(), 13u);
  EXPECT_EQ(built[0]["kind"], "start");
  // The start block never carries a gem.
  EXPECT_EQ(blocks[0]->gameObject().GetComponent<Floor>()->tempGem, nullptr);
}

TEST_F(TrackTest, SmallBlockShareStepsAtThe25th50thAnd75thBlock) {
  WaitForTrack();
  game().StartNewGame();  // counters back to the start of a round
  session.Run(1.5);
  std::vector<int> shareAfterBlock = {0};                      // index = blocks built this round
  for (int i = 0; i < 12; ++i) shareAfterBlock.push_back(-1);  // built before we look
  for (int n = 13; n <= 110; ++n) {
    game().StartSequence("BuildNewFloor", game().BuildNewFloor());
    shareAfterBlock.push_back(game().smallBlockPercentage);
  }
  for (int n = 13; n <= 110; ++n) {
    const int expected = n < 25 ? 2 : n < 50 ? 3 : n < 75 ? 4 : 5;
    EXPECT_EQ(shareAfterBlock[n], expected) << "block " << n;
  }
}

TEST_F(TrackTest, BlockBuiltDuringATurnWaitsAndIncludesTheTurn) {
  StartRound();
  while (!bot.WantsTap(engine(), game())) session.Frame();
  session.Tap();
  ASSERT_FALSE(game().canSpawnFloor);
  const size_t before = game().floorList.size();
  const float rotationDuringTurn = game().lastFloorRotation;
  game().StartSequence("BuildNewFloor", game().BuildNewFloor());
  EXPECT_EQ(game().floorList.size(), before);
  session.Run(0.35);
  ASSERT_GE(game().floorList.size(), before + 1);
  const float built = game().floorList[before]->eulerAngles().z;
  EXPECT_NEAR(std::fabs(engine::WrapDegrees(built - rotationDuringTurn + 180) - 180), 45, 1e-2);
}

TEST_F(TrackTest, ResetLeavesNoBlockOrGemBehind) {
  StartRound();
  for (int i = 0; i < 60 * 20 && !game().gameOver; ++i) PlayFrame();
  ASSERT_FALSE(game().gameOver);
  while (!game().canJump) session.Frame();  // a round ends from rest or at a landing
  game().GameOver(true);
  session.Run(1.5);
  game().ResetGame();
  std::vector<engine::GameObject*> found;
  engine().scene().FindAllActiveWithTag(tags::kGem, found);
  EXPECT_TRUE(found.empty());
  found.clear();
  engine().scene().FindAllActiveWithTag(tags::kFloor, found);
  // Only the new track: its start block and the first block, built at once.
  EXPECT_EQ(found.size(), 2u);
  EXPECT_EQ(game().floorList.size(), found.size());

  session.Run(1.5);
  EXPECT_EQ(game().floorList.size(), 13u);
  EXPECT_EQ(game().rotationList.size(), 12u);
  ExpectChained(game(), 1);
  found.clear();
  engine().scene().FindAllActiveWithTag(tags::kFloor, found);
  EXPECT_EQ(found.size(), 13u);
  // Every gem in play lies on a block of the new track.
  found.clear();
  engine().scene().FindAllActiveWithTag(tags::kGem, found);
  for (auto* gem : found) {
    engine::Transform* block = gem->transform().parent()->parent();
    EXPECT_NE(std::find(game().floorList.begin(), game().floorList.end(), block),
              game().floorList.end());
  }
}

// Whether any corner of the block's floor slab lies inside the camera's view.
bool InView(const engine::Transform& block, const engine::Camera& camera, float aspect) {
  const auto* floor = block.gameObject().GetComponent<Floor>();
  const engine::Transform* slab = nullptr;
  for (const engine::Transform* part : floor->subFloor->transform().children()) {
    if (part->gameObject().name() == "FloorVisual") slab = part;
  }
  if (!slab) return false;
  const float tanHalfHeight = std::tan(camera.fieldOfView * engine::kDegToRad / 2);
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vector3 local{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                                corner & 4 ? 0.5f : -0.5f};
    const auto p = camera.transform().InverseTransformPoint(slab->TransformPoint(local));
    if (p.z > camera.nearClip && std::fabs(p.y) < p.z * tanHalfHeight &&
        std::fabs(p.x) < p.z * tanHalfHeight * aspect) {
      return true;
    }
  }
  return false;
}

// The remover takes a block out of play only once the camera no longer sees
// any of it: the long start block as well as the others, on several tracks.
TEST(TrackRecycling, NoBlockLeavesWhileAnyOfItIsInView) {
  for (const uint64_t seed : {1u, 2u, 3u, 7u, 11u}) {
    sim::Session s(RoundTest::ReturningPlayer(seed, 60));
    host::PerfectBot bot;
    GameController& g = s.controller();
    s.Run(1.5);
    g.StartRolling();
    const engine::Camera& camera = *s.engine().mainCamera();
    const float aspect = static_cast<float>(s.platform().screenWidth()) /
                         static_cast<float>(s.platform().screenHeight());
    int removed = 0;
    bool startRemoved = false;
    for (int frame = 0; frame < 60 * 30 && !g.gameOver; ++frame) {
      const std::vector<engine::Transform*> before = g.floorList;
      engine::InputFrame input;
      input.pointerDown = bot.WantsTap(s.engine(), g);
      s.Frame(input);
      for (engine::Transform* block : before) {
        if (std::find(g.floorList.begin(), g.floorList.end(), block) != g.floorList.end()) continue;
        ++removed;
        startRemoved |= block->gameObject().GetComponent<Floor>()->startFloor;
        EXPECT_FALSE(InView(*block, camera, aspect))
            << block->gameObject().name() << " returned in view, seed " << seed << ", frame "
            << frame;
      }
    }
    EXPECT_TRUE(startRemoved) << "seed " << seed;
    EXPECT_GT(removed, 20) << "seed " << seed;
  }
}

TEST_F(TrackTest, LongFramesNeitherLoseBlocksNorSkipTriggers) {
  std::mt19937 frames(11);
  std::uniform_real_distribution<float> length(0.0f, 0.5f);
  StartRound();
  int rounds = 1;
  for (int i = 0; i < 4000; ++i) {
    if (game().gameOver) {
      session.Run(1.5);
      game().ResetGame();
      session.Run(1.5);
      game().StartRolling();
      ++rounds;
    }
    engine::InputFrame input;
    input.pointerDown = bot.WantsTap(engine(), game());
    // Mostly smooth frames, with hitches of up to half a second.
    session.FrameOf(frames() % 8 == 0 ? length(frames) : session.frameSeconds(), input);
    if (game().gameOver) continue;
    ASSERT_NO_FATAL_FAILURE(ExpectChained(game(), game().floorList.size()));
    // The far end stays far ahead: every block that passed the builder added one.
    EXPECT_GT(game().floorList.back()->position().z, 50.0f) << "frame " << i;
    // Nothing behind the remover stays in play.
    EXPECT_GT(game().floorList.front()->position().z, -40.0f) << "frame " << i;
  }
  EXPECT_GE(rounds, 1);
}

// The themes draw from a stream of their own: rounds on one track seed with
// different themes (and different score bases) still get the same blocks
// and gems. With one shared stream they part at the first theme change.
TEST(TrackStreams, OneTrackSeedGivesOneTrackWhateverTheThemesDo) {
  struct Run {
    std::vector<std::string> blocks;
    std::vector<int> themes;
  };
  auto play = [](uint64_t sessionSeed, uint64_t playSeed) {
    sim::Session session(RoundTest::ReturningPlayer(sessionSeed, 60));
    Run run;
    session.SetTraceListener([&run](std::string_view line) {
      const auto e = nlohmann::json::parse(line);
      if (e["ev"] == "blockBuilt") run.blocks.push_back(e.dump());
      if (e["ev"] == "theme") run.themes.push_back(e["index"]);
    });
    session.Run(1.5);
    GameController& game = session.controller();
    game.PrepareRound(0x7AC4, playSeed);
    run.blocks.clear();
    session.Run(1.5);
    game.StartRolling();
    host::PerfectBot bot;
    while (!game.gameOver && game.shownPoints() < 62) {
      engine::InputFrame input;
      input.pointerDown = bot.WantsTap(session.engine(), game);
      session.Frame(input);
    }
    return run;
  };
  const Run a = play(1, 11), b = play(2, 12);
  ASSERT_GE(a.themes.size(), 4u);
  EXPECT_NE(a.themes, b.themes) << "pick play seeds whose themes differ";
  ASSERT_GT(a.blocks.size(), 60u);
  EXPECT_EQ(a.blocks, b.blocks);
}

}  // namespace
}  // namespace game::testing

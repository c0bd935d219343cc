// The main-thread dispatcher on a bare headless engine: posts from several
// threads while the frame loop drains, the lock a quiet frame must not take,
// the failure rule, installing and the pause listeners. These tests also run
// under ThreadSanitizer (turnroll-dispatcher-tsan, ctest label "tsan").
#include "game/services/main_thread_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_platform.h"

namespace game {
namespace {

using Dispatcher = MainThreadDispatcher;

// Gives each test a fresh engine on a headless platform, with the dispatcher installed through the
// engine's own start-up hook rather than by a direct call.
class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    // The hook has to be registered before FinishLoading, so that Initialize has run by the time a
    // test body starts.
    engine.RunAtApplicationStart(&Dispatcher::Initialize);
    engine.FinishLoading();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0f / 60, {});
  }

  // Declared before the engine that is built on it: members are constructed in this order and
  // destroyed in reverse, so the platform outlives the engine.
  backends::HeadlessPlatform platform;
  engine::Engine engine{platform, 1};
};

TEST_F(DispatcherTest, InstallsOnceOnAnObjectOfItsOwnThatSurvivesSceneChanges) {
  Dispatcher* installed = Dispatcher::instance();
  ASSERT_NE(installed, nullptr);
  EXPECT_EQ(installed->gameObject().name(), "MainThreadDispatcher");
  EXPECT_TRUE(installed->gameObject().dontDestroyOnLoad);
  const size_t objects = engine.scene().objectCount();
  // Repeats the install on an engine that already has one; both the instance pointer and the
  // object count must stay as they were.
  Dispatcher::Initialize(engine);
  EXPECT_EQ(Dispatcher::instance(), installed);
  EXPECT_EQ(engine.scene().objectCount(), objects) << "a second Initialize creates nothing";
}

TEST(DispatcherLifetime, AnEndedRunTakesItsPostsAndListenersAlongAndTheNextRunInstallsAfresh) {
  int ran = 0, heard = 0;
  // A listener can also be a plain function with a context pointer; here the context is the
  // counter it raises.
  auto listener = Dispatcher::PauseListener{[](void* n, bool) { ++*static_cast<int*>(n); }, &heard};
  {
    backends::HeadlessPlatform platform;
    engine::Engine engine{platform, 1};
    Dispatcher::Initialize(engine);
    Dispatcher::RunOnMainThread([&ran] { ++ran; });
    Dispatcher::SubscribeToApplicationPause(listener);
  }
  EXPECT_EQ(Dispatcher::instance(), nullptr);
  backends::HeadlessPlatform platform;
  engine::Engine engine{platform, 1};
  Dispatcher::Initialize(engine);
  ASSERT_NE(Dispatcher::instance(), nullptr);
  // One frame and one pause give any post or listener kept from the ended run its chance to show
  // up in the counters.
  engine.Frame(1.0f / 60, {});
  engine.Pause(true);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(heard, 0);
}

// One record per action run: who posted it, its number in that thread's
// posts, and the thread it ran on.
struct Ran {
  int poster, sequence;
  std::thread::id thread;
};

struct ThreadsCase {
  const char* name;
  // Otherwise every action whose overall number, counted across all posters, is a multiple of this
  // throws.
  int throwEvery;  // 0: no action throws
};

void PrintTo(const ThreadsCase& c, std::ostream* out) { *out << c.name; }

class DispatcherThreads : public DispatcherTest,
                          public ::testing::WithParamInterface<ThreadsCase> {};

TEST_P(DispatcherThreads, EveryActionRunsOnceOnTheFrameLoopInEachThreadsOrder) {
  static constexpr int kPosters = 4, kPostsEach = 2000;
  const int throwEvery = GetParam().throwEvery;
  std::vector<Ran> runs;  // touched by the frame loop only
  runs.reserve(kPosters * kPostsEach);
  // Counts the four posters and the frame loop, so that posting and draining begin together.
  std::latch go(kPosters + 1);
  std::vector<std::thread> posters;
  for (int p = 0; p < kPosters; ++p) {
    posters.emplace_back([&, p] {
      go.arrive_and_wait();
      for (int k = 0; k < kPostsEach; ++k) {
        // p and k are captured by value because the action runs later, when the loop has moved on.
        Dispatcher::RunOnMainThread([&runs, p, k, throwEvery] {
          // Recorded before the throw, so a failing action still counts as run.
          runs.push_back({p, k, std::this_thread::get_id()});
          if (throwEvery && (p * kPostsEach + k) % throwEvery == 0)
            throw std::runtime_error("action failed");
        });
        if (k % 64 == 0) std::this_thread::yield();
      }
    });
  }
  go.arrive_and_wait();
  // The frame loop drains while the posters post.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The deadline turns a lost post into a failed size check instead of an endless loop.
  while (runs.size() < static_cast<size_t>(kPosters * kPostsEach) &&
         std::chrono::steady_clock::now() < deadline) {
    Frames(1);
  }
  // Once the posters have ended no new post can arrive, so the two frames that follow drain
  // whatever is left.
  for (auto& t : posters) t.join();
  Frames(2);  // anything late would show as a run too many

  ASSERT_EQ(runs.size(), static_cast<size_t>(kPosters * kPostsEach));
  std::vector<int> nextOf(kPosters, 0);
  for (const Ran& run : runs) {
    ASSERT_EQ(run.thread, std::this_thread::get_id());
    // Each poster's numbers must come as 0, 1, 2 and so on. Together with the total of 8000 this
    // rules out both a lost and a repeated action.
    ASSERT_EQ(run.sequence, nextOf[run.poster]) << "poster " << run.poster << " out of order";
    ++nextOf[run.poster];
  }
  if (throwEvery) {
    // Rounds up because number 0 throws too: (8000 + 96) / 97 gives 83, for the multiples 0 to
    // 7954.
    const size_t failures = (kPosters * kPostsEach + throwEvery - 1) / throwEvery;
    EXPECT_EQ(platform.log.size(), failures) << "each failure is reported, once";
    EXPECT_EQ(platform.log.front(), "Update of MainThreadDispatcher failed: action failed");
  } else {
    EXPECT_TRUE(platform.log.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DispatcherThreads,
                         ::testing::Values(ThreadsCase{"AllSucceed", 0},
                                           ThreadsCase{"SomeThrow", 97}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DispatcherTest, AnActionPostedByAnActionRunsOnTheNextFrame) {
  std::vector<std::string> ran;
  Dispatcher::RunOnMainThread([&] {
    ran.push_back("first");
    Dispatcher::RunOnMainThread([&] { ran.push_back("second"); });
  });
  // The nested post waits for the next frame, so an action that keeps posting itself cannot hold
  // up the current one.
  Frames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(DispatcherTest, OnlyPostsAndTheFramesThatTakeThemTakeTheLock) {
  Frames(1);
  // Taken after a first frame, so only the differences from here on matter.
  const uint64_t before = Dispatcher::lockCount();
  Frames(10);
  EXPECT_EQ(Dispatcher::lockCount(), before) << "a frame without posts takes no lock";
  Dispatcher::RunOnMainThread([] {});
  Dispatcher::RunOnMainThread([] {});
  EXPECT_EQ(Dispatcher::lockCount(), before + 2);
  Frames(10);
  // Of these ten frames only the first finds posts and locks, once for the whole batch; the other
  // nine add nothing.
  EXPECT_EQ(Dispatcher::lockCount(), before + 3) << "one exchange takes both";
}

TEST_F(DispatcherTest, AThrowingActionEndsItsBatchAndTheRestRunsNextFrameAheadOfNewerPosts) {
  std::vector<std::string> ran;
  auto note = [&](const char* name) { return [&ran, name] { ran.push_back(name); }; };
  Dispatcher::RunOnMainThread(note("a"));
  Dispatcher::RunOnMainThread([&] {
    ran.push_back("fails");
    // Posted while "b" and "c" are still waiting, so it must run after them although the throw
    // cuts the batch short.
    Dispatcher::RunOnMainThread(note("newer"));
    throw std::runtime_error("no network");
  });
  Dispatcher::RunOnMainThread(note("b"));
  Dispatcher::RunOnMainThread(note("c"));
  Frames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "fails"}));
  EXPECT_EQ(platform.log,
            std::vector<std::string>{"Update of MainThreadDispatcher failed: no network"});
  Frames(3);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "fails", "b", "c", "newer"}));
  // Still one entry: the failed action is dropped, not tried again.
  EXPECT_EQ(platform.log.size(), 1u);
}

// Writes each call into a shared list as "<name>:<paused>".
struct Hearer {
  std::vector<std::string>* heard;
  std::string name;
  void OnPause(bool paused) { heard->push_back(name + (paused ? ":paused" : ":resumed")); }
};

TEST_F(DispatcherTest, PauseListenersAreCalledInOrderAndOneUnsubscribeRemovesOneSubscription) {
  std::vector<std::string> heard;
  Hearer a{&heard, "a"}, b{&heard, "b"};
  const auto listenA = Dispatcher::PauseListener::Of<&Hearer::OnPause>(a);
  const auto listenB = Dispatcher::PauseListener::Of<&Hearer::OnPause>(b);
  Dispatcher::SubscribeToApplicationPause(listenA);
  Dispatcher::SubscribeToApplicationPause(listenB);
  // A duplicate is kept as a subscription of its own, so "a" hears each pause twice.
  Dispatcher::SubscribeToApplicationPause(listenA);
  engine.Pause(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:paused", "b:paused", "a:paused"}));

  heard.clear();
  Dispatcher::UnsubscribeFromApplicationPause(listenA);
  engine.Pause(false);
  // The earliest of the two "a" subscriptions went, which leaves "b" ahead of the later one.
  EXPECT_EQ(heard, (std::vector<std::string>{"b:resumed", "a:resumed"}));

  heard.clear();
  Dispatcher::UnsubscribeFromApplicationPause(listenA);
  Dispatcher::UnsubscribeFromApplicationPause(listenA);  // absent: nothing
  Dispatcher::UnsubscribeFromApplicationPause(listenB);
  engine.Pause(true);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace game

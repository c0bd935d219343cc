// The play loop must not touch the heap once warmed up: sequences and tweens
// are started every hop. The global operator new is replaced here (and only
// here) with one that counts while a CountAllocations lives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/engine/allocation_counter.h"
#include "tests/engine/engine_fixture.h"

namespace {
bool gCounting = false;
long gAllocations = 0;

void* CountedAlloc(std::size_t bytes) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t bytes) { return CountedAlloc(bytes); }
void* operator new[](std::size_t bytes) { return CountedAlloc(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  if (gCounting) ++gAllocations;
  return std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  if (gCounting) ++gAllocations;
  return std::malloc(bytes ? bytes : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace testsupport {
CountAllocations::CountAllocations() {
  gAllocations = 0;
  gCounting = true;
}
CountAllocations::~CountAllocations() { gCounting = false; }
long CountAllocations::count() const { return gAllocations; }
}  // namespace testsupport

namespace enginetest {
namespace {

using testsupport::CountAllocations;

// Starts the same sequence again each time the last one finishes, the way
// the player's hop does.
class Hopper : public Component {
 public:
  int hops = 0;
  float height = 0;
  void Update() override {
    if (RunningCount("Hop") == 0) StartSequence("Hop", Hop());
  }
  Sequence Hop() {
    ++hops;
    co_await Wait(1.0f / 30);
    co_await NextFrame();
    engine()
        .tweens()
        .Value(gameObject(), 0, 1, 0.02f, [this](float v) { height = v; })
        .OnComplete([this] {
          engine().tweens().Value(gameObject(), 1, 0, 0.02f, [this](float v) { height = v; });
        });
    co_await EndOfFrame();
  }
};

class AllocationTest : public EngineTest {};

TEST_F(AllocationTest, CountingSeesAnAllocation) {
  long seen;
  {
    CountAllocations counter;
    auto* p = new int(3);
    seen = counter.count();
    delete p;
  }
  EXPECT_EQ(seen, 1);
}

TEST_F(AllocationTest, StartingAndFinishingSequencesRepeatedlyAllocatesNothing) {
  Hopper& hopper = scene().CreateObject("hopper").AddComponent<Hopper>();
  eng.FinishLoading();
  Frames(30);  // warm up frame pool and vectors
  const int hopsBefore = hopper.hops;
  long allocations;
  {
    CountAllocations counter;
    for (int i = 0; i < 300; ++i) eng.Frame(1.0f / 60, {});
    allocations = counter.count();
  }
  EXPECT_GT(hopper.hops - hopsBefore, 50);
  EXPECT_EQ(allocations, 0);
}

TEST_F(AllocationTest, StartingSequencesOutsideTheFrameAllocatesNothing) {
  Hopper& hopper = scene().CreateObject("hopper").AddComponent<Hopper>();
  hopper.SetEnabled(false);
  for (int i = 0; i < 4; ++i) {
    hopper.StartSequence("Hop", hopper.Hop());
    hopper.StopSequence("Hop");
  }
  long allocations;
  {
    CountAllocations counter;
    for (int i = 0; i < 100; ++i) {
      hopper.StartSequence("Hop", hopper.Hop());
      hopper.StopSequence("Hop");
    }
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace enginetest

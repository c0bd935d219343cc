/*
 * Puts a fixed-capacity callable wrapper through emptiness, copying, moving, assignment, argument
 * passing and a 48-byte capture. Lambdas that hold a Tracked raise and lower one static counter,
 * which the fixture zeroes before a test and expects back at zero after it. A test can so check
 * both what a call returns and how many captures are alive.
 */
#include "engine/core/inplace_function.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::InplaceFunction;

// Counts live copies so every construct is matched by exactly one destroy.
struct Tracked {
  static inline int live = 0;
  int value;
  explicit Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  // A moved-from Tracked is still destroyed later, so a move has to count as one more live object.
  Tracked(Tracked&& o) noexcept : value(o.value) { ++live; }
  ~Tracked() { --live; }
};

class InplaceFunctionTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::live = 0; }
  // The test body's wrappers are gone by now: a count above zero is a leak, one below zero a
  // double destroy.
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "a capture leaked or was destroyed twice"; }
};

TEST_F(InplaceFunctionTest, EmptyUntilGivenACallable) {
  InplaceFunction<int(int)> f;
  EXPECT_FALSE(f);
  InplaceFunction<int(int)> g = nullptr;
  EXPECT_FALSE(g);
  f = [](int x) { return x * 3; };
  ASSERT_TRUE(f);
  EXPECT_EQ(f(4), 12);
  f.Reset();
  EXPECT_FALSE(f);
}

TEST_F(InplaceFunctionTest, CopiesCarryIndependentState) {
  InplaceFunction<int()> counter = [n = 0]() mutable { return ++n; };
  EXPECT_EQ(counter(), 1);
  // The copy starts from n = 1, so it counts on to 2 and 3 while the original goes to 2.
  InplaceFunction<int()> copy = counter;
  EXPECT_EQ(copy(), 2);
  EXPECT_EQ(copy(), 3);
  EXPECT_EQ(counter(), 2);  // the original kept its own count
}

TEST_F(InplaceFunctionTest, MovingEmptiesTheSource) {
  InplaceFunction<int()> a = [t = Tracked(7)] { return t.value; };
  InplaceFunction<int()> b = std::move(a);
  EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): checking the moved-from state
  EXPECT_EQ(b(), 7);
  EXPECT_EQ(Tracked::live, 1);

  InplaceFunction<int()> c = [t = Tracked(9)] { return t.value; };
  c = std::move(b);
  EXPECT_EQ(c(), 7);
  EXPECT_FALSE(b);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(Tracked::live, 1);  // c's old capture went
}

TEST_F(InplaceFunctionTest, AssignmentReplacesAndReleasesTheOldCapture) {
  InplaceFunction<int()> a = [t = Tracked(1)] { return t.value; };
  InplaceFunction<int()> b = [t = Tracked(2)] { return t.value; };
  EXPECT_EQ(Tracked::live, 2);
  a = b;
  EXPECT_EQ(a(), 2);
  EXPECT_EQ(Tracked::live, 2);
  a = a;  // NOLINT: self-assignment must keep the callable
  EXPECT_EQ(a(), 2);
  // The alias makes source and target of the move the same object.
  InplaceFunction<int()>& alias = a;
  a = std::move(alias);
  ASSERT_TRUE(a);
  EXPECT_EQ(a(), 2);
  a = InplaceFunction<int()>();
  EXPECT_FALSE(a);
  EXPECT_EQ(Tracked::live, 1);
}

TEST_F(InplaceFunctionTest, ArgumentsAreForwarded) {
  InplaceFunction<void(int&)> bump = [](int& x) { ++x; };
  int v = 1;
  bump(v);
  EXPECT_EQ(v, 2);

  InplaceFunction<int(std::unique_ptr<int>)> take = [](std::unique_ptr<int> p) { return *p; };
  EXPECT_EQ(take(std::make_unique<int>(5)), 5);
}

TEST_F(InplaceFunctionTest, ACaptureOfTheFullCapacityFits) {
  struct Big {
    char bytes[48];
  };
  Big big{};
  // Setting the last byte shows whether a copy keeps the capture's tail.
  big.bytes[47] = 42;
  InplaceFunction<int()> f = [big] { return big.bytes[47]; };
  InplaceFunction<int()> g = f;
  EXPECT_EQ(g(), 42);
}

}  // namespace

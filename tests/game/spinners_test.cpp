// The spinners work a step's turn out once and reuse it while the step's
// degrees stay: the turn must follow every change of them.
#include "game/play/spinners.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using engine::Quaternion;
using engine::Vector3;

bool SameBits(const Quaternion& a, const Quaternion& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(StepTurnTest, FollowsEveryChangeOfTheDegreesBitForBit) {
  game::StepTurn turn;
  // A steady step, a faster one (the round speeding up), back again, a
  // stop, and the sign of a zero (which gives a different turn).
  const Vector3 steps[] = {{0, 0, 3}, {0, 0, 3},     {0, 0, 3.5f}, {0, 0, 3},
                           {0, 0, 0}, {-0.0f, 0, 0}, {90, -45, 12}};
  for (const Vector3& degrees : steps) {
    EXPECT_TRUE(SameBits(turn.Of(degrees), Quaternion::Euler(degrees)))
        << degrees.x << " " << degrees.y << " " << degrees.z;
  }
}

}  // namespace

// The track's measures. The blocks are faces of an octagonal tube around the
// depth axis (z): a 45-degree turn brings the neighbouring face under the
// ball. Lengths are world units; speeds are per game second.
//
// The tap window follows from these: a tap scores when, one hop later, the
// ball's trigger is inside the next block's floor collider and it left the
// present one before entering it. In game time the window is
//   kHopSeconds - (kBlockGap - 2 * kBallTriggerRadius) / kTrackSpeed
// (0.2425 s: about 269 ms of real time at time scale 0.9, 211 ms at 1.15).
// The round, the perfect bot, the tutorial's stops and the tests all read
// these, so changing one moves them all.
#pragma once

#include "engine/core/math.h"

namespace game::geometry {

inline constexpr float kApothem = 2.5f;  // axis to the floor's top surface
// Face width of the octagon: 2 * apothem * tan(22.5 degrees).
inline constexpr float kBlockWidth = 2.0710678f;
inline constexpr float kFloorThickness = 0.45f;
inline constexpr float kBlockGap = 0.3f;  // between consecutive floors
inline constexpr float kSmallBlockLength = 3.5f;
inline constexpr float kNormalBlockLength = 7.0f;
// The start block reaches from behind the ball to well ahead of it.
inline constexpr float kStartFloorBegin = -6.0f;  // local to its root
inline constexpr float kStartFloorEnd = 10.0f;
inline constexpr float kTrackSpeed = 8.0f;
inline constexpr engine::Vector3 kStartBlockPosition{0, 0, -3.2f};

// A hop goes up and down in two equal halves and lasts exactly as long as
// the track's turn, so the ball lands as the next block arrives under it.
inline constexpr float kHopSeconds = 0.25f;
inline constexpr float kTurnSeconds = kHopSeconds;
inline constexpr float kTurnDegrees = 45.0f;
inline constexpr float kHopHeight = 0.6f;
inline constexpr engine::Vector3 kFloorSpeed{0, 0, -kTrackSpeed};

// The floor collider is a narrow strip along the face's centre line, so that
// during a turn the ball leaves the old face (about 16 degrees in) before the
// new one arrives (about 16 degrees before the end); its height keeps the
// ball inside it through the whole hop.
inline constexpr float kFloorColliderWidth = 0.6f;
inline constexpr float kFloorColliderHeight = 1.3f;

inline constexpr float kBallRadius = 0.4f;
inline constexpr engine::Vector3 kBallRestPosition{0, -2.1f, -2.21f};
inline constexpr float kBallTriggerRadius = 0.12f;

// How far ahead of the ball the next floor's near edge is at the middle of
// the tap window, for a track moving at `trackSpeed` (units per game
// second). The window for that edge runs from (gap - r) to (r + one hop of
// travel), measured from the ball; both r cancel in the middle.
constexpr float TapDistance(float trackSpeed) { return (kBlockGap + trackSpeed * kHopSeconds) / 2; }

// The builder sits in the gap after the start block, so no block of a new
// track touches it; every later block crosses it once, well ahead of the ball.
inline constexpr float kBuilderDepth = kStartBlockPosition.z + kStartFloorEnd + kBlockGap / 2;
inline constexpr float kBuilderThickness = 0.1f;

// High enough that, at the fixed tilt, the ball sits in the lower third and
// the tube recedes to the upper third.
inline constexpr engine::Vector3 kCameraPosition{0, 1.4f, -9.5f};

// A block is met by the remover with its floor's near edge, so the remover
// stands one longest floor (the start block's) behind the camera: whatever
// it takes out is then wholly behind the camera and out of view (the view
// looks less than 90 degrees down).
inline constexpr float kLongestFloor = kStartFloorEnd - kStartFloorBegin;
inline constexpr float kRemoverThickness = 1.0f;
inline constexpr float kRemoverDepth =
    kCameraPosition.z - kLongestFloor - kRemoverThickness / 2 - 0.5f;
// The reset tweens the camera back to this tilt, so the scene starts there.
inline constexpr engine::Vector3 kCameraRotation{12.75f, 0, 0};
inline constexpr float kCameraFieldOfView = 60.0f;

}  // namespace game::geometry

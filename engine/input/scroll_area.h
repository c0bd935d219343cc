// A vertical list the player drags. The area is a frame (`size`, centred on
// its object, in its own units); its first child is the content, laid out
// from the frame's top edge downwards over `contentLength` units. Scrolling
// moves the content up by `offset()`, which never leaves [0, maxOffset()]:
// the list stops hard at its ends rather than springing back, so a tile is
// never drawn past the frame's edge for a moment and nothing needs tuning.
// After a release the list glides on and slows down; the wheel and the
// arrow keys scroll it too. Everything under the content is cut to the frame
// on screen.
//
// Tiles in the list must not fire when the player meant to scroll: their
// press goes through QuickTap, which lets it through only when the press
// began inside the frame, completed within kTapSeconds of the touch-down and
// the pointer stayed within kTapSlopPixels of where it went down.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

class Transform;

class ScrollArea : public Component {
 public:
  static constexpr float kTapSeconds = 0.15f;
  static constexpr float kTapSlopPixels = 12;
  // Glide: the speed falls by this factor each second, and stops below
  // kStopSpeed (units per second, in frame heights).
  static constexpr float kGlideDecayPerSecond = 0.05f;
  static constexpr float kStopSpeed = 0.02f;
  // One wheel notch, and the arrow keys' speed, in frame heights.
  static constexpr float kWheelStep = 0.2f;
  static constexpr float kArrowSpeed = 1.5f;

  Vector3 size{1, 1, 0};  // the frame: width and height, local units

  void SetContentLength(float length);
  float contentLength() const { return contentLength_; }
  float offset() const { return offset_; }
  float maxOffset() const;
  void SetOffset(float offset);  // clamped; stops any glide
  bool dragging() const { return dragging_; }
  bool gliding() const { return velocity_ != 0; }

  // True while a press that began in the frame may still count as a tap.
  bool PressCounts() const;
  // Wraps a tile's press in the tap rule.
  std::function<void()> QuickTap(std::function<void()> press);

  void Update() override;

 private:
  bool PointerLocal(Vector3 pointer, Vector3& local) const;
  bool InFrame(Vector3 local) const;
  Transform* Content() const;
  void Apply();
  void ClipContent(Transform& node) const;

  float contentLength_ = 0;
  float offset_ = 0;
  float velocity_ = 0;  // units per second, positive moves the content up
  bool dragging_ = false;
  bool pressInside_ = false;
  bool pressMoved_ = false;
  float lastY_ = 0;  // local y of the pointer when the drag was last sampled
  uint64_t sampledFrame_ = 0;
  double sampledTime_ = 0;
  Vector3 downPixel_{};
  double downTime_ = 0;
};

}  // namespace engine

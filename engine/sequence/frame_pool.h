// Recycles coroutine frames. A sequence's frame is allocated when it starts
// and freed when it ends; the same few sizes come back every hop, so free
// lists per 64-byte size class make starting a sequence allocation-free after
// the first few rounds.
#pragma once

#include <cstddef>

namespace engine {

class FramePool {
 public:
  static void* Allocate(std::size_t bytes);
  static void Release(void* block, std::size_t bytes);
};

}  // namespace engine

#include "engine/sequence/frame_pool.h"

#include <new>

namespace engine {
namespace {

constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClassCount = 32;  // frames up to 2 KiB are recycled

struct FreeBlock {
  FreeBlock* next;
};

// Single-threaded by design: sequences only run on the main thread.
FreeBlock* gFreeLists[kClassCount] = {};

std::size_t ClassOf(std::size_t bytes) { return (bytes + kClassBytes - 1) / kClassBytes; }

}  // namespace

void* FramePool::Allocate(std::size_t bytes) {
  const std::size_t cls = ClassOf(bytes);
  if (cls >= kClassCount) return ::operator new(bytes);
  if (FreeBlock* block = gFreeLists[cls]) {
    gFreeLists[cls] = block->next;
    return block;
  }
  return ::operator new(cls* kClassBytes);
}

void FramePool::Release(void* block, std::size_t bytes) {
  const std::size_t cls = ClassOf(bytes);
  if (cls >= kClassCount) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = gFreeLists[cls];
  gFreeLists[cls] = free;
}

}  // namespace engine

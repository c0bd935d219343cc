// Replaces the binary's global operator new with one that counts every heap
// allocation, for the benchmarks and tests that hold a frame to zero.
// Include it in exactly one source file of a binary.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {
inline std::atomic<long long> allocations{0};
inline long long AllocationCount() { return allocations.load(std::memory_order_relaxed); }
}  // namespace testsupport

// The replaced new takes from malloc, so free is the matching release; GCC
// cannot see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t bytes) {
  testsupport::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
// The nothrow forms too (a GL driver's compiler uses them): left to the
// library, they would take from an allocator that our delete does not
// return to, which AddressSanitizer reports as a mismatch.
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  testsupport::allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept {
  return operator new(bytes, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

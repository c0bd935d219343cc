// Counts heap allocations while one of these lives. The test binary's global
// operator new is replaced (once, in allocation_test.cpp) by one that counts
// while counting is on.
#pragma once

namespace testsupport {

class CountAllocations {
 public:
  CountAllocations();
  ~CountAllocations();
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;
  long count() const;
};

}  // namespace testsupport

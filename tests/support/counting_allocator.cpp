// Kept in a translation unit of its own: were these inlined into code that
// frees through them, the compiler would see malloc/free behind new/delete.
#include "support/counting_allocator.h"

#include <cstdlib>
#include <new>

namespace testsupport {

std::atomic<long long> liveAllocations{0};
std::atomic<long long> allocationsBeforeFailure{-1};

}  // namespace testsupport

#if COUNTING_ALLOCATOR_ACTIVE
void* operator new(std::size_t size) {
  using testsupport::allocationsBeforeFailure;
  if (allocationsBeforeFailure.load() == 0) {
    throw std::bad_alloc();
  }
  if (allocationsBeforeFailure.load() > 0) {
    --allocationsBeforeFailure;
  }
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  ++testsupport::liveAllocations;
  return block;
}

void operator delete(void* block) noexcept {
  if (block != nullptr) {
    --testsupport::liveAllocations;
    std::free(block);
  }
}

void operator delete(void* block, std::size_t /*size*/) noexcept {
  operator delete(block);
}
#endif

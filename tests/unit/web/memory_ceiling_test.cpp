// tarnel's memory ceiling in the web build: the WebAssembly memory's maximum
// less what the heap holds, so that what a command holds lowers it by as
// much, and it never passes the maximum.
#include <emscripten/heap.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform.h"

namespace {

constexpr std::uint64_t kBlock = 64ULL << 20;

// Where the test's block is seen from outside, so that the compiler keeps
// its allocation.
char* volatile blockSeen = nullptr;

TEST(WebMemoryCeiling, IsTheMaximumLessWhatTheHeapHolds) {
  const std::uint64_t maximum = emscripten_get_heap_max();
  const std::uint64_t before = platformMemoryCeiling();
  EXPECT_LE(before, maximum);
  EXPECT_GT(before, maximum / 2);

  std::unique_ptr<char[]> held(new char[kBlock]);
  blockSeen = held.get();
  const std::uint64_t whileHeld = platformMemoryCeiling();
  EXPECT_LE(whileHeld + kBlock, before);
  EXPECT_GE(whileHeld + kBlock + (1ULL << 20), before);  // the block and little else

  // Given back, it is room again (the test's own bookkeeping aside).
  held.reset();
  EXPECT_GE(platformMemoryCeiling() + (1ULL << 16), before);
}

}  // namespace

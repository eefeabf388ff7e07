// The out-of-memory reserve in the web build's heap: each handled failure
// gives its block back to the heap and takes one again, so that any number
// of refusals in a row leave the heap holding what it held before (a block
// lost at each would lower tarnel's memory ceiling, the maximum less what
// the heap holds, by 256 KiB a refusal).
#include <gtest/gtest.h>
#include <malloc.h>

#include <new>

#include "out_of_memory_reserve.h"

namespace {

unsigned heapHeld() {
  return static_cast<unsigned>(mallinfo().uordblks);
}

TEST(OutOfMemoryReserveInTheHeap, RefusalsInARowLeaveTheHeapAsItWas) {
  holdOutOfMemoryReserve();
  ASSERT_TRUE(outOfMemoryReserveHeld());
  const unsigned before = heapHeld();
  for (int failure = 1; failure <= 40; ++failure) {
    try {
      // What operator new does when the heap has no room (the test
      // program's operator new is the counting one, which calls no handler).
      std::get_new_handler()();
      ADD_FAILURE() << "the new handler returned";
    } catch (const std::bad_alloc&) {
      EXPECT_FALSE(outOfMemoryReserveHeld());
    }
    ASSERT_TRUE(outOfMemoryReserveHeld()) << "not held again after failure " << failure;
  }
  EXPECT_EQ(heapHeld(), before);
  std::set_new_handler(nullptr);
}

}  // namespace

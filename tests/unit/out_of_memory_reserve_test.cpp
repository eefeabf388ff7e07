// Failed allocations in a row each find the reserve: the new handler spends
// it on the first, and the exception, once handled, holds it again, with no
// write in between (a piped session's refusals wait in the console's buffer).
#include "out_of_memory_reserve.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// What operator new does when the heap has no room, called directly: the
// test program's operator new is the counting one, which calls no handler.
void failAllocation() {
  const std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  handler();
}

TEST(OutOfMemoryReserve, IsHeldAgainAfterEveryHandledFailure) {
  holdOutOfMemoryReserve();
  ASSERT_TRUE(outOfMemoryReserveHeld());
  for (int failure = 1; failure <= 5; ++failure) {
    bool thrown = false;
    try {
      failAllocation();
    } catch (const std::bad_alloc&) {
      thrown = true;
      EXPECT_FALSE(outOfMemoryReserveHeld()) << "the failure did not spend the reserve";
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(outOfMemoryReserveHeld()) << "not held again after failure " << failure;
  }
  std::set_new_handler(nullptr);
}

}  // namespace

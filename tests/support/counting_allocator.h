// A replacement of the global operator new and delete for the test binary
// that counts live allocations and can make one fail on purpose, so tests can
// check that a failed allocation changes and leaks nothing. Address
// sanitizer builds keep their own allocator; the hooks are then inactive.
#pragma once

#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define COUNTING_ALLOCATOR_ACTIVE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COUNTING_ALLOCATOR_ACTIVE 0
#endif
#endif
#ifndef COUNTING_ALLOCATOR_ACTIVE
#define COUNTING_ALLOCATOR_ACTIVE 1
#endif

namespace testsupport {

// Blocks handed out by operator new and not yet released.
extern std::atomic<long long> liveAllocations;
// How many more allocations succeed before one throws std::bad_alloc;
// negative: all succeed.
extern std::atomic<long long> allocationsBeforeFailure;

}  // namespace testsupport

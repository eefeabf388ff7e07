// Waits on a child of the test's own, each with a limit: a child that hangs
// fails its test instead of holding it until ctest's limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace testsupport {

// The wait status of child pid once it has ended. Past limit the child is
// killed (SIGKILL) and reaped, and there is none.
std::optional<int> waitForChild(pid_t pid, std::chrono::milliseconds limit);

// Whether fd has something to read, or has ended, within limit.
bool readableWithin(int fd, std::chrono::milliseconds limit);

}  // namespace testsupport

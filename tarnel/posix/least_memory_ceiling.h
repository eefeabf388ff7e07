// How the figures Linux gives combine into the memory the process may count
// on; pure, so that a machine without /proc or without a limit can be tried.
#pragma once

#include <cstdint>
#include <optional>

// The least of the address-space limit (none: unlimited) and the memory the
// system can give now (none: the system does not say, as with no /proc),
// and, only where the system does not say, the machine's physical memory (0:
// unknown).
std::uint64_t leastMemoryCeiling(std::optional<std::uint64_t> addressSpaceLimit,
                                 std::optional<std::uint64_t> systemRoom,
                                 std::uint64_t physicalMemory);

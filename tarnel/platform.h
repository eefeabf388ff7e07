// What tarnel asks of the platform beyond the console: the calendar time
// that seeds the random dialog, and how much memory the process may count
// on. Tests and the fuzzer pass their own.
#pragma once

#include <cstdint>
#include <ctime>

// Seconds of calendar time that seed the random dialog's generator.
using TimeSource = std::time_t (*)();

inline std::time_t calendarTime() {
  return std::time(nullptr);
}

// Bytes the process can hold at most. The random dialog compares its worst
// case with it before it allocates anything.
using MemoryCeiling = std::uint64_t (*)();

// The memory the system lets the process use and can give it now: on Linux
// the least of RLIMIT_AS, the available memory and free swap, and the room
// under its control group's limits; on Windows what the system can commit
// now, the address space left and the room a job's limits leave; in
// WebAssembly the memory's maximum less what the heap holds. Each system's
// definition is in tarnel/posix/, tarnel/windows/ or tarnel/web/.
std::uint64_t platformMemoryCeiling();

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

// The smaller of the memory the system lets the process use (RLIMIT_AS on
// POSIX; the address space and a job's limit on Windows) and the machine's
// physical memory.
std::uint64_t platformMemoryCeiling();

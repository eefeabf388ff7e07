// How much memory tarnel may count on, asked of the platform. The random
// dialog compares its worst case with it before it allocates anything.
#pragma once

#include <cstdint>

// Bytes the process can hold at most; tests and the fuzzer pass their own.
using MemoryCeiling = std::uint64_t (*)();

// The smaller of the address space the process may use (getrlimit of
// RLIMIT_AS, when it is set) and the machine's physical memory.
std::uint64_t platformMemoryCeiling();

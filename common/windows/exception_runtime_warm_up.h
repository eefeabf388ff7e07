// Readies the C++ runtime's exception handling while memory is plentiful.
//
// With mingw-w64 the runtime sets up its per-thread exception state on the
// first throw: libgcc's emulated thread-local storage runs a pthread_once
// (winpthreads records every once object in a node from an unchecked
// calloc), creates a key and allocates the thread's array and the
// exception globals. When that first throw is the std::bad_alloc of an
// exhausted heap, those allocations fail and the process faults instead of
// reaching the handler that refuses the command.
#pragma once

// Throws and catches one std::bad_alloc, so that every one-time allocation
// of the throw path is made now and kept for the rest of the run. Call it
// at start, on the thread that runs the program.
void warmUpExceptionRuntime();

// A block of heap held back for the throw of std::bad_alloc.
//
// When an allocation fails with the heap full, the C++ runtime allocates
// the exception object from the heap too, and failing that from a fallback
// that the programs must not count on. With mingw-w64 it is libstdc++'s
// emergency pool, whose lock is a statically initialised winpthreads mutex
// that allocates its state on its first use; with no heap left that fails,
// the runtime throws a lock error, whose allocation fails the same way, and
// the recursion ends in a stack overflow. In WebAssembly (emscripten) it is
// a small static pool beside a heap that cannot grow any more. So a layer
// whose runtime is one of these never lets a std::bad_alloc be thrown with
// the heap full: the new handler gives this block back first, and the
// exception is made from it. The exception, once handled, holds the block
// again, so that every failure of a run finds it, however many come in a
// row. The POSIX layer needs none: glibc's heap and libstdc++'s pool there
// allocate nothing on the way.
#pragma once

// Holds the reserve and installs the new handler that spends it. Call it at
// start, before anything can run out of memory.
void holdOutOfMemoryReserve();

// Holds the reserve again after a failed allocation spent it; quietly keeps
// none while memory is still short.
void refillOutOfMemoryReserve() noexcept;

// True while the reserve is held.
bool outOfMemoryReserveHeld() noexcept;

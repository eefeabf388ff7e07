#include <emscripten/heap.h>
#include <malloc.h>

#include <cstdint>

#include "platform.h"

// The WebAssembly memory may grow up to its maximum; what the heap holds now
// is taken from that. Whether the browser grants a grow is known only when
// it is asked: a refused grow fails the allocation, which throws
// std::bad_alloc like any other lack of memory.
std::uint64_t platformMemoryCeiling() {
  const std::uint64_t maximum = emscripten_get_heap_max();
  const struct mallinfo heap = mallinfo();
  const auto held = static_cast<std::uint64_t>(static_cast<unsigned>(heap.uordblks));
  return held < maximum ? maximum - held : 0;
}

#include "out_of_memory_reserve.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

// Enough for the exception and what the heap needs to hand it out, well
// below the size from which the heap maps a block of its own: the block
// given back stays in the heap, for the next small allocation.
constexpr std::size_t kReserveBytes = std::size_t{256} * 1024;

struct FreeBlock {
  void operator()(void* block) const noexcept {
    std::free(block);  // NOLINT(cppcoreguidelines-no-malloc)
  }
};

std::unique_ptr<void, FreeBlock>& reserve() {
  static std::unique_ptr<void, FreeBlock> block;
  return block;
}

// The std::bad_alloc the new handler throws. Its end, when the handler that
// caught it is done (the failed command's memory given back by then), holds
// the reserve again: a second failure before anything else runs, in the
// same command or the next, finds it as the first did.
class ReserveSpent final : public std::bad_alloc {
 public:
  ReserveSpent() = default;
  ReserveSpent(const ReserveSpent&) = default;
  ReserveSpent& operator=(const ReserveSpent&) = default;
  ReserveSpent(ReserveSpent&&) = default;
  ReserveSpent& operator=(ReserveSpent&&) = default;
  ~ReserveSpent() override { refillOutOfMemoryReserve(); }
};

// The failed allocation fails the command at once, as it would with no
// handler; giving the reserve back first leaves room for the throw.
void spendReserveAndFail() {
  reserve().reset();
  throw ReserveSpent();
}

}  // namespace

void holdOutOfMemoryReserve() {
  refillOutOfMemoryReserve();
  std::set_new_handler(spendReserveAndFail);
}

void refillOutOfMemoryReserve() noexcept {
  if (!reserve()) {
    // malloc, not operator new: while memory is short, this must fail
    // quietly, without a throw that would need the heap.
    reserve().reset(std::malloc(kReserveBytes));  // NOLINT(cppcoreguidelines-no-malloc)
  }
}

bool outOfMemoryReserveHeld() noexcept {
  return reserve() != nullptr;
}

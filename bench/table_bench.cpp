// Shape changes of the vector table (add, clear, remove, resize), each beside
// the honest floor of the same change under the table's storage discipline,
// measured in the same iterations: a scratch pointer array and one scratch
// array per kept vector, the elements copied out with memcpy, a new pointer
// array and one new array per vector, the elements copied back, the old and
// the scratch arrays released; for add and remove, whose slots come and go,
// also the scratch lengths and the new lengths array.
//
// Every iteration runs the shape change on the table and on the floor, each
// timed on its own, and undoes both untimed so that the shape stays the same.
// (The table also fills the elements that add and resize create; the floor
// leaves them unset.) The reported time is the table's mean; the counters
// give the fastest run of the table (best_us) and of the floor (floor_us),
// their ratio (x_floor) and the median over the iterations of the ratio of
// each iteration's pair (x_floor_median). The fastest run is the one that
// other processes on the machine disturbed least: interruptions only ever add
// time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "wiktor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kNoSlot = -1;

enum class Kind { add, clear, remove, resize };

// One shape change: its vector number and length where it takes them.
struct ShapeChange {
  Kind kind;
  int32_t vector = 0;
  int32_t length = 0;
};

int32_t middleVector(int32_t vectors) {
  return (vectors + 1) / 2;
}

// A table of `vectors` vectors of `length` elements each, seeded the way add
// seeds them. Built through the public fields, since building it with add
// would rebuild the table once per vector.
void fillTable(wiktor& table, int32_t vectors, int32_t length) {
  const auto slots = static_cast<std::size_t>(vectors) + 1;
  auto data = std::make_unique<std::unique_ptr<int32_t[]>[]>(slots);
  auto sizes = std::make_unique<int32_t[]>(slots);
  data[0] = std::move(table.data[0]);
  sizes[0] = table.sizes[0];
  for (int32_t k = 1; k <= vectors; ++k) {
    sizes[k] = length;
    data[k] = std::make_unique_for_overwrite<int32_t[]>(static_cast<std::size_t>(length) + 1);
    for (int32_t j = 0; j < length; ++j) {
      data[k][j] = 10 * k + j;
    }
  }
  table.data = std::move(data);
  table.sizes = std::move(sizes);
  table.vectorCount = vectors;
}

void apply(wiktor& table, const ShapeChange& change) {
  switch (change.kind) {
    case Kind::add:
      table.add(change.length);
      break;
    case Kind::clear:
      table.clear(change.vector);
      break;
    case Kind::remove:
      table.remove(change.vector);
      break;
    case Kind::resize:
      table.resize(change.vector, change.length);
      break;
  }
}

// The same slots and lengths as the table (sentinel included), reshaped by
// the least work the table's storage discipline allows.
class HonestFloor {
 public:
  HonestFloor(int32_t vectors, int32_t length)
      : count_(vectors),
        lengths_(new int32_t[static_cast<std::size_t>(vectors) + 1]),
        arrays_(new int32_t*[static_cast<std::size_t>(vectors) + 1]) {
    for (int32_t slot = 0; slot <= count_; ++slot) {
      lengths_[slot] = slot == 0 ? 1 : length;
      arrays_[slot] = newArray(lengths_[slot]);
      std::fill_n(arrays_[slot], lengths_[slot], 1);
    }
  }
  HonestFloor(const HonestFloor&) = delete;
  HonestFloor& operator=(const HonestFloor&) = delete;
  ~HonestFloor() {
    for (int32_t slot = 0; slot <= count_; ++slot) {
      delete[] arrays_[slot];
    }
    delete[] arrays_;
    delete[] lengths_;
  }

  [[nodiscard]] bool sameShape(const wiktor& table) const {
    return count_ == table.vectorCount &&
           std::equal(lengths_, lengths_ + count_ + 1, table.sizes.get());
  }

  void apply(const ShapeChange& change) {
    switch (change.kind) {
      case Kind::add:
        reshape(kNoSlot, count_ + 1, count_ + 1, change.length);
        break;
      case Kind::clear:
        reshape(kNoSlot, count_, change.vector, 0);
        break;
      case Kind::remove:
        reshape(change.vector, count_ - 1, kNoSlot, 0);
        break;
      case Kind::resize:
        reshape(kNoSlot, count_, change.vector, change.length);
        break;
    }
  }

 private:
  static int32_t* newArray(int32_t length) {
    return new int32_t[static_cast<std::size_t>(length) + 1];
  }

  void reshape(int32_t droppedSlot, int32_t newCount, int32_t changedSlot, int32_t changedLength) {
    const bool slotsChange = newCount != count_;
    // Copy out.
    auto** scratch = new int32_t*[static_cast<std::size_t>(count_) + 1];
    int32_t* scratchLengths =
        slotsChange ? new int32_t[static_cast<std::size_t>(count_) + 1] : nullptr;
    int32_t kept = 0;
    for (int32_t slot = 0; slot <= count_; ++slot) {
      if (slot == droppedSlot) {
        continue;
      }
      const int32_t length = lengths_[slot];
      scratch[kept] = newArray(length);
      std::memcpy(scratch[kept], arrays_[slot], static_cast<std::size_t>(length) * sizeof(int32_t));
      if (slotsChange) {
        scratchLengths[kept] = length;
      }
      ++kept;
    }
    const int32_t* keptLengths = slotsChange ? scratchLengths : lengths_;
    // Build anew and copy back.
    int32_t* lengths = slotsChange ? new int32_t[static_cast<std::size_t>(newCount) + 1] : lengths_;
    auto** arrays = new int32_t*[static_cast<std::size_t>(newCount) + 1];
    for (int32_t slot = 0; slot <= newCount; ++slot) {
      const int32_t length = slot == changedSlot ? changedLength : keptLengths[slot];
      arrays[slot] = newArray(length);
      if (slot < kept) {
        const auto copied = static_cast<std::size_t>(std::min(keptLengths[slot], length));
        std::memcpy(arrays[slot], scratch[slot], copied * sizeof(int32_t));
      }
      if (slotsChange) {
        lengths[slot] = length;
      }
    }
    if (!slotsChange && changedSlot != kNoSlot) {
      lengths_[changedSlot] = changedLength;
    }
    // Release the old arrays and the scratch.
    for (int32_t slot = 0; slot <= count_; ++slot) {
      delete[] arrays_[slot];
    }
    delete[] arrays_;
    for (int32_t slot = 0; slot < kept; ++slot) {
      delete[] scratch[slot];
    }
    delete[] scratch;
    if (slotsChange) {
      delete[] scratchLengths;
      delete[] lengths_;
    }
    arrays_ = arrays;
    lengths_ = lengths;
    count_ = newCount;
  }

  int32_t count_;
  int32_t* lengths_;
  int32_t** arrays_;
};

double secondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

template <typename Operation>
double timeOnce(Operation operation) {
  const auto start = Clock::now();
  operation();
  benchmark::ClobberMemory();
  return secondsBetween(start, Clock::now());
}

double fastest(const std::vector<double>& seconds) {
  return *std::min_element(seconds.begin(), seconds.end());
}

double median(std::vector<double> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// Times `change` on the table and on the floor; `undo` restores both.
void measureBesideFloor(benchmark::State& state, const ShapeChange& change,
                        const ShapeChange& undo) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  wiktor table;
  fillTable(table, vectors, length);
  HonestFloor floor(vectors, length);
  // The first changes in a process grow the heap, and fresh pages are slow
  // to touch on a virtual machine; a few untimed rounds keep them from
  // ending a short run before it has measured anything.
  for (int round = 0; round < 3; ++round) {
    apply(table, change);
    apply(table, undo);
    floor.apply(change);
    floor.apply(undo);
  }
  std::vector<double> tableSeconds;
  std::vector<double> floorSeconds;
  std::vector<double> ratios;
  bool tableFirst = true;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the benchmark loop
    // Each change follows the other one's undo, so neither finds its own
    // arrays fresh in the cache or the allocator's free lists shaped for it;
    // taking turns at going first keeps the order from favouring either.
    double tableTime = 0;
    double floorTime = 0;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == tableFirst) {
        tableTime = timeOnce([&] { apply(table, change); });
        apply(table, undo);
      } else {
        floorTime = timeOnce([&] { floor.apply(change); });
        floor.apply(undo);
      }
    }
    tableFirst = !tableFirst;
    tableSeconds.push_back(tableTime);
    floorSeconds.push_back(floorTime);
    ratios.push_back(tableTime / floorTime);
    state.SetIterationTime(tableTime);
  }
  if (!floor.sameShape(table)) {
    state.SkipWithError("the floor did not follow the table's shape");
    return;
  }
  const double tableBest = fastest(tableSeconds);
  const double floorBest = fastest(floorSeconds);
  state.counters["elements"] = static_cast<double>(vectors) * length;
  state.counters["best_us"] = tableBest * 1e6;
  state.counters["floor_us"] = floorBest * 1e6;
  state.counters["x_floor"] = tableBest / floorBest;
  state.counters["x_floor_median"] = median(ratios);
}

void addVector(benchmark::State& state) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  measureBesideFloor(state, {Kind::add, 0, length}, {Kind::remove, vectors + 1, 0});
}

void clearVector(benchmark::State& state) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  const int32_t middle = middleVector(vectors);
  measureBesideFloor(state, {Kind::clear, middle, 0}, {Kind::resize, middle, length});
}

void removeVector(benchmark::State& state) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  measureBesideFloor(state, {Kind::remove, middleVector(vectors), 0}, {Kind::add, 0, length});
}

// Lengthens the middle vector by half (the table fills the new elements).
void resizeVector(benchmark::State& state) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  const int32_t middle = middleVector(vectors);
  measureBesideFloor(state, {Kind::resize, middle, length + length / 2},
                     {Kind::resize, middle, length});
}

// The interactive session's sizes (25 vectors of 20 elements), then 10^5 and
// 10^6 elements in vectors of 100.
void tableShapes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"vectors", "length"})
      ->Args({25, 20})
      ->Args({1000, 100})
      ->Args({10000, 100})
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(addVector)->Apply(tableShapes);
BENCHMARK(clearVector)->Apply(tableShapes);
BENCHMARK(removeVector)->Apply(tableShapes);
BENCHMARK(resizeVector)->Apply(tableShapes);

}  // namespace

BENCHMARK_MAIN();

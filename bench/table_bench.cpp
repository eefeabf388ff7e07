// Shape changes of the vector table (add, clear, remove, resize), each beside
// the least work any rebuild of the same change has to do, measured in the
// same iterations: the kept elements copied out to a scratch buffer and back
// with memcpy, and one new element array per vector.
//
// Every iteration runs the shape change on the table and on the limit, each
// timed on its own, and undoes both untimed so that the shape stays the same.
// (The table also fills the elements that add and resize create, 100 and 50
// here; the limit leaves them unset.) The reported time is the table's mean; the counters give the
// fastest run of the table (best_us) and of the limit (limit_us), and their ratio (x_limit). The
// fastest run is the one that other processes on the machine disturbed least: interruptions only
// ever add time.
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
// the least work: every kept element is copied out to one preallocated
// scratch buffer and back into a new array per vector, with memcpy.
class CopyLimit {
 public:
  CopyLimit(int32_t vectors, int32_t length)
      : lengths_(static_cast<std::size_t>(vectors) + 1, length),
        arrays_(static_cast<std::size_t>(vectors) + 1) {
    lengths_[0] = 1;
    for (std::size_t slot = 0; slot < arrays_.size(); ++slot) {
      arrays_[slot] = newArray(lengths_[slot]);
      std::fill_n(arrays_[slot].get(), lengths_[slot], 1);
    }
    // Room for the table twice over, so no shape change of the benchmarks
    // ever grows it inside a timed region.
    scratch_.resize(2 * (static_cast<std::size_t>(vectors) + 1) * static_cast<std::size_t>(length));
  }

  const std::vector<int32_t>& lengths() const { return lengths_; }

  void apply(const ShapeChange& change) {
    const auto count = static_cast<int32_t>(arrays_.size()) - 1;
    switch (change.kind) {
      case Kind::add:
        reshape(kNoSlot, count + 1, count + 1, change.length);
        break;
      case Kind::clear:
        reshape(kNoSlot, count, change.vector, 0);
        break;
      case Kind::remove:
        reshape(change.vector, count - 1, kNoSlot, 0);
        break;
      case Kind::resize:
        reshape(kNoSlot, count, change.vector, change.length);
        break;
    }
  }

 private:
  static std::unique_ptr<int32_t[]> newArray(int32_t length) {
    return std::make_unique_for_overwrite<int32_t[]>(static_cast<std::size_t>(length) + 1);
  }

  void reshape(int32_t droppedSlot, int32_t newCount, int32_t changedSlot, int32_t changedLength) {
    std::size_t offset = 0;
    for (std::size_t slot = 0; slot < arrays_.size(); ++slot) {
      if (static_cast<int32_t>(slot) != droppedSlot) {
        const auto bytes = static_cast<std::size_t>(lengths_[slot]) * sizeof(int32_t);
        std::memcpy(scratch_.data() + offset, arrays_[slot].get(), bytes);
        offset += static_cast<std::size_t>(lengths_[slot]);
      }
    }
    std::vector<std::unique_ptr<int32_t[]>> arrays(static_cast<std::size_t>(newCount) + 1);
    std::vector<int32_t> lengths(arrays.size());
    offset = 0;
    std::size_t target = 0;
    for (std::size_t slot = 0; slot < arrays_.size(); ++slot) {
      if (static_cast<int32_t>(slot) == droppedSlot) {
        continue;
      }
      const int32_t oldLength = lengths_[slot];
      lengths[target] = static_cast<int32_t>(target) == changedSlot ? changedLength : oldLength;
      arrays[target] = newArray(lengths[target]);
      const auto kept = static_cast<std::size_t>(std::min(oldLength, lengths[target]));
      std::memcpy(arrays[target].get(), scratch_.data() + offset, kept * sizeof(int32_t));
      offset += static_cast<std::size_t>(oldLength);
      ++target;
    }
    if (target < arrays.size()) {  // an appended vector
      lengths[target] = changedLength;
      arrays[target] = newArray(changedLength);
    }
    arrays_ = std::move(arrays);  // releases the old arrays
    lengths_ = std::move(lengths);
  }

  std::vector<int32_t> lengths_;
  std::vector<std::unique_ptr<int32_t[]>> arrays_;
  std::vector<int32_t> scratch_;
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

// Times `change` on the table and on the limit; `undo` restores both.
void measureBesideLimit(benchmark::State& state, const ShapeChange& change,
                        const ShapeChange& undo) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  wiktor table;
  fillTable(table, vectors, length);
  CopyLimit limit(vectors, length);
  // The first changes in a process grow the heap, and fresh pages are slow
  // to touch on a virtual machine; a few untimed rounds keep them from
  // ending a short run before it has measured anything.
  for (int round = 0; round < 3; ++round) {
    apply(table, change);
    apply(table, undo);
    limit.apply(change);
    limit.apply(undo);
  }
  std::vector<double> tableSeconds;
  std::vector<double> limitSeconds;
  for (auto _ : state) {
    // Each change follows the other one's undo, so neither finds its own
    // arrays fresh in the cache or the allocator's free lists shaped for it.
    tableSeconds.push_back(timeOnce([&] { apply(table, change); }));
    apply(table, undo);
    limitSeconds.push_back(timeOnce([&] { limit.apply(change); }));
    limit.apply(undo);
    state.SetIterationTime(tableSeconds.back());
  }
  if (limit.lengths().size() != static_cast<std::size_t>(table.vectorCount) + 1 ||
      !std::equal(limit.lengths().begin(), limit.lengths().end(), table.sizes.get())) {
    state.SkipWithError("the limit did not follow the table's shape");
    return;
  }
  const double tableBest = fastest(tableSeconds);
  const double limitBest = fastest(limitSeconds);
  state.counters["elements"] = static_cast<double>(vectors) * length;
  state.counters["best_us"] = tableBest * 1e6;
  state.counters["limit_us"] = limitBest * 1e6;
  state.counters["x_limit"] = tableBest / limitBest;
}

void addVector(benchmark::State& state) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  measureBesideLimit(state, {Kind::add, 0, length}, {Kind::remove, vectors + 1, 0});
}

void clearVector(benchmark::State& state) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  const int32_t middle = middleVector(vectors);
  measureBesideLimit(state, {Kind::clear, middle, 0}, {Kind::resize, middle, length});
}

void removeVector(benchmark::State& state) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  measureBesideLimit(state, {Kind::remove, middleVector(vectors), 0}, {Kind::add, 0, length});
}

// Lengthens the middle vector by half (the table fills the new elements).
void resizeVector(benchmark::State& state) {
  const auto vectors = static_cast<int32_t>(state.range(0));
  const auto length = static_cast<int32_t>(state.range(1));
  const int32_t middle = middleVector(vectors);
  measureBesideLimit(state, {Kind::resize, middle, length + length / 2},
                     {Kind::resize, middle, length});
}

// 10^3, 10^5 and 10^6 elements in vectors of 100.
void tableShapes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"vectors", "length"})
      ->Args({10, 100})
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

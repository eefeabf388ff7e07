// The table's arithmetic per element, each beside a plain loop over a
// std::vector<int32_t> doing the same element operation, measured in the same
// iterations. scale, sum and difference (in place) are compared with their
// plain loops (x_plain); dot is compared with a plain wrapping integer dot
// product and with its latency limit, a sequential single-precision sum of
// the products (x_float_chain): that sum cannot be reordered, so one
// floating-point addition per element is the least it can take.
//
// Each iteration runs a batch of the table's operation over at least 65,536
// elements and a batch of each plain loop over as many, each timed on its own;
// the reported time is the table's mean per batch, and the counters come from
// the fastest batch of each, per element: the batch that other processes on
// the machine disturbed least, since interruptions only ever add time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "wiktor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kFactor = 3;
// The references some benchmark is compared with.
constexpr const char* kReferences[] = {"plain", "float_chain"};
// Batches of at least this many elements keep the clock's own cost small.
constexpr int64_t kElementsPerBatch = 1 << 16;

int32_t wrappingMultiply(int32_t x, int32_t y) {
  return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y));
}

// Two vectors of `length` elements, 1 and 2, built through the public fields.
void fillTable(wiktor& table, int32_t length) {
  constexpr int32_t kVectors = 2;
  auto data = std::make_unique<std::unique_ptr<int32_t[]>[]>(kVectors + 1);
  auto sizes = std::make_unique<int32_t[]>(kVectors + 1);
  data[0] = std::move(table.data[0]);
  sizes[0] = table.sizes[0];
  for (int32_t k = 1; k <= kVectors; ++k) {
    sizes[k] = length;
    data[k] = std::make_unique_for_overwrite<int32_t[]>(static_cast<std::size_t>(length) + 1);
    for (int32_t j = 0; j < length; ++j) {
      data[k][j] = 10 * k + j % 100;
    }
  }
  table.data = std::move(data);
  table.sizes = std::move(sizes);
  table.vectorCount = kVectors;
}

std::vector<int32_t> plainVector(int32_t length, int32_t k) {
  std::vector<int32_t> v(static_cast<std::size_t>(length));
  for (int32_t j = 0; j < length; ++j) {
    v[static_cast<std::size_t>(j)] = 10 * k + j % 100;
  }
  return v;
}

// The plain loops are kept out of line and opaque to the optimiser (no constant
// propagation of the factor into them), as the table's operations are.
[[gnu::noipa]] void plainScale(std::vector<int32_t>& v, int32_t factor) {
  for (int32_t& x : v) {
    x = wrappingMultiply(x, factor);
  }
}

[[gnu::noipa]] void plainSum(std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<int32_t>(static_cast<uint32_t>(a[i]) + static_cast<uint32_t>(b[i]));
  }
}

[[gnu::noipa]] void plainDifference(std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<int32_t>(static_cast<uint32_t>(a[i]) - static_cast<uint32_t>(b[i]));
  }
}

[[gnu::noipa]] int32_t plainDot(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  uint32_t total = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    total += static_cast<uint32_t>(wrappingMultiply(a[i], b[i]));
  }
  return static_cast<int32_t>(total);
}

// One single-precision addition per element, in order: the dependency chain
// any sequential float total has. (Its rounding differs from dot's; only its
// speed is compared.)
[[gnu::noipa]] float floatChain(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  float total = 0.0f;
  for (std::size_t i = 0; i < a.size(); ++i) {
    total += static_cast<float>(wrappingMultiply(a[i], b[i]));
  }
  return total;
}

double secondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

double fastest(const std::vector<double>& seconds) {
  return *std::min_element(seconds.begin(), seconds.end());
}

// Runs `operation` `repeats` times and returns the seconds it took.
template <typename Operation>
double timeBatch(int64_t repeats, Operation operation) {
  const auto start = Clock::now();
  for (int64_t r = 0; r < repeats; ++r) {
    operation();
    benchmark::ClobberMemory();
  }
  return secondsBetween(start, Clock::now());
}

// The state's first argument is the vector length. Each plain operation is
// timed beside the table's and reported under its name: the fastest batch's
// time per element of both (ns_per_element, <name>_ns) and the ratio of the
// two (x_<name>).
template <typename TableOperation, typename... PlainOperations>
void measureBesidePlain(benchmark::State& state, TableOperation onTable,
                        std::initializer_list<const char*> names, PlainOperations... plain) {
  const auto length = static_cast<int64_t>(state.range(0));
  const int64_t repeats = std::max<int64_t>(1, kElementsPerBatch / length);
  std::vector<double> tableSeconds;
  std::vector<std::vector<double>> plainSeconds(sizeof...(plain));
  bool tableFirst = true;
  for (auto _ : state) {
    // Taking turns at going first keeps whatever one batch leaves behind
    // (cache contents, clock speed) from favouring the other.
    if (tableFirst) {
      tableSeconds.push_back(timeBatch(repeats, onTable));
    }
    std::size_t index = 0;
    (plainSeconds[index++].push_back(timeBatch(repeats, plain)), ...);
    if (!tableFirst) {
      tableSeconds.push_back(timeBatch(repeats, onTable));
    }
    tableFirst = !tableFirst;
    state.SetIterationTime(tableSeconds.back());
  }
  const auto batchElements = static_cast<double>(repeats * length);
  state.SetItemsProcessed(state.iterations() * repeats * length);
  const double tableBest = fastest(tableSeconds);
  state.counters["ns_per_element"] = tableBest * 1e9 / batchElements;
  // Every benchmark reports every reference's counters, NaN where it has no
  // such reference: the CSV and JSON reporters need the same columns in
  // every row.
  for (const char* reference : kReferences) {
    state.counters[std::string(reference) + "_ns"] = std::numeric_limits<double>::quiet_NaN();
    state.counters[std::string("x_") + reference] = std::numeric_limits<double>::quiet_NaN();
  }
  std::size_t index = 0;
  for (const char* name : names) {
    const double plainBest = fastest(plainSeconds[index]);
    state.counters[std::string(name) + "_ns"] = plainBest * 1e9 / batchElements;
    state.counters[std::string("x_") + name] = tableBest / plainBest;
    ++index;
  }
}

void scale(benchmark::State& state) {
  const auto length = static_cast<int32_t>(state.range(0));
  wiktor table;
  fillTable(table, length);
  auto v = plainVector(length, 1);
  measureBesidePlain(
      state, [&] { table.scale(1, kFactor); }, {"plain"}, [&] { plainScale(v, kFactor); });
}

void sumInPlace(benchmark::State& state) {
  const auto length = static_cast<int32_t>(state.range(0));
  wiktor table;
  fillTable(table, length);
  auto a = plainVector(length, 1);
  const auto b = plainVector(length, 2);
  measureBesidePlain(
      state, [&] { table.sum(1, 2, false); }, {"plain"}, [&] { plainSum(a, b); });
}

void differenceInPlace(benchmark::State& state) {
  const auto length = static_cast<int32_t>(state.range(0));
  wiktor table;
  fillTable(table, length);
  auto a = plainVector(length, 1);
  const auto b = plainVector(length, 2);
  measureBesidePlain(
      state, [&] { table.difference(1, 2, false); }, {"plain"}, [&] { plainDifference(a, b); });
}

void dot(benchmark::State& state) {
  const auto length = static_cast<int32_t>(state.range(0));
  wiktor table;
  fillTable(table, length);
  const auto a = plainVector(length, 1);
  const auto b = plainVector(length, 2);
  measureBesidePlain(
      state, [&] { benchmark::DoNotOptimize(table.dot(1, 2)); }, {"plain", "float_chain"},
      [&] { benchmark::DoNotOptimize(plainDot(a, b)); },
      [&] { benchmark::DoNotOptimize(floatChain(a, b)); });
}

// A short vector (in the first-level cache) and a long one (past the
// second-level cache).
void vectorLengths(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("length")
      ->Arg(1000)
      ->Arg(100'000)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

BENCHMARK(scale)->Apply(vectorLengths);
BENCHMARK(sumInPlace)->Apply(vectorLengths);
BENCHMARK(differenceInPlace)->Apply(vectorLengths);
BENCHMARK(dot)->Apply(vectorLengths);

}  // namespace

BENCHMARK_MAIN();

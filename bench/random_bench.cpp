// The table work of the random dialog: the lengths drawn from the generator
// and every new vector appended in one rebuild, beside the floor it cannot go
// below, one rebuild of the table that the use leaves (the table's own
// rebuild, run by resizing its first vector to the length it has).
//
// Each iteration times a use on a table of the starting shape and then the
// floor on the table that use left, so the two alternate and see the same
// machine state. Counters: the fastest and the median run of each (use_us,
// use_med_us, floor_us, floor_med_us) and their ratios (x_floor from the
// fastest runs, x_floor_med from the medians). The listing that the dialog
// writes afterwards is the listing's own cost and is not part of either.
//
// oneUse: 100,000 vectors of lengths 0 to 99 on an empty table.
// tenUses: ten uses of 500 vectors of lengths 0 to 999 from an empty table;
// the floor is then one rebuild of each table a use leaves, ten in all
// (x_last: the tenth use alone beside the rebuild of the final table).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "wiktor.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 1'700'000'000U;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What the dialog does with the table for one use: seed, draw, append.
void randomUse(wiktor& table, int count, int minimum, int maximum) {
  std::srand(kSeed);  // NOLINT(cert-msc32-c,cert-msc51-cpp)
  const int span = maximum - minimum;
  std::vector<int32_t> lengths(static_cast<std::size_t>(count));
  for (int32_t& length : lengths) {
    length =
        span != 0 ? minimum + std::rand() % span : minimum;  // NOLINT(cert-msc30-c,cert-msc50-cpp)
  }
  table.addMany(lengths);
}

void rebuildOnce(wiktor& table) {
  table.resize(1, table.sizes[1]);
}

struct Times {
  std::vector<double> use;
  std::vector<double> floor;
  std::vector<double> lastUse;  // the last use alone, and the rebuild after it
  std::vector<double> lastFloor;
};

double minimumOf(const std::vector<double>& seconds) {
  return *std::min_element(seconds.begin(), seconds.end());
}

double medianOf(std::vector<double> seconds) {
  const auto middle = seconds.begin() + static_cast<std::ptrdiff_t>(seconds.size() / 2);
  std::nth_element(seconds.begin(), middle, seconds.end());
  return *middle;
}

void report(benchmark::State& state, const Times& times, const wiktor& table) {
  long long elements = 0;
  for (int32_t k = 1; k <= table.vectorCount; ++k) {
    elements += table.sizes[k];
  }
  state.counters["vectors"] = table.vectorCount;
  state.counters["elements"] = static_cast<double>(elements);
  state.counters["use_us"] = minimumOf(times.use) * 1e6;
  state.counters["use_med_us"] = medianOf(times.use) * 1e6;
  state.counters["floor_us"] = minimumOf(times.floor) * 1e6;
  state.counters["floor_med_us"] = medianOf(times.floor) * 1e6;
  state.counters["x_floor"] = minimumOf(times.use) / minimumOf(times.floor);
  state.counters["x_floor_med"] = medianOf(times.use) / medianOf(times.floor);
  state.counters["x_last"] = minimumOf(times.lastUse) / minimumOf(times.lastFloor);
  state.counters["x_last_med"] = medianOf(times.lastUse) / medianOf(times.lastFloor);
}

// Runs `uses` uses of `count` vectors on an empty table per iteration; the
// floor is one rebuild after each use, timed apart from the uses.
void measureUses(benchmark::State& state, int uses, int count, int maximum) {
  Times times;
  for (auto _ : state) {
    wiktor table;
    double useSeconds = 0;
    double floorSeconds = 0;
    for (int use = 0; use < uses; ++use) {
      auto start = Clock::now();
      randomUse(table, count, 0, maximum);
      benchmark::ClobberMemory();
      const double oneUse = secondsSince(start);
      start = Clock::now();
      rebuildOnce(table);
      benchmark::ClobberMemory();
      const double oneFloor = secondsSince(start);
      useSeconds += oneUse;
      floorSeconds += oneFloor;
      if (use + 1 == uses) {
        times.lastUse.push_back(oneUse);
        times.lastFloor.push_back(oneFloor);
      }
    }
    times.use.push_back(useSeconds);
    times.floor.push_back(floorSeconds);
    state.SetIterationTime(useSeconds);
  }
  wiktor final;
  for (int use = 0; use < uses; ++use) {
    randomUse(final, count, 0, maximum);
  }
  report(state, times, final);
}

void oneUse(benchmark::State& state) {
  measureUses(state, 1, 100'000, 100);
}

void tenUses(benchmark::State& state) {
  measureUses(state, 10, 500, 1000);
}

// No minimum time of their own: --benchmark_min_time and the other usual
// flags decide how long each runs.
BENCHMARK(oneUse)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(tenUses)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

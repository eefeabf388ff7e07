// Random sequences of table operations, valid and invalid, checked after
// every step against a model of the table on standard containers: results,
// vectorCount, every length and element, the sentinel, the empty scratch
// fields and the listing. Each seed is fixed; a failure names the seed and
// the step, and replays with --gtest_filter='Seeds/WiktorModelTest.*/SeedN'.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/model_seeds.h"
#include "support/random_picker.h"
#include "support/table_contents.h"
#include "wiktor.h"

namespace {

// The table's arithmetic wraps modulo 2^32. The model works the other way
// round from the table: it computes the exact result in 64 bits (every sum,
// difference and product of two 32-bit values fits) and reduces that modulo
// 2^32 into the int32_t range.
constexpr int64_t kTwoTo32 = int64_t{1} << 32;

int32_t reduced(int64_t exact) {
  int64_t rest = exact % kTwoTo32;  // -(2^32 - 1) to 2^32 - 1
  if (rest < INT32_MIN) {
    rest += kTwoTo32;
  } else if (rest > INT32_MAX) {
    rest -= kTwoTo32;
  }
  return static_cast<int32_t>(rest);
}
int32_t wrappingAdd(int32_t x, int32_t y) {
  return reduced(int64_t{x} + y);
}
int32_t wrappingSubtract(int32_t x, int32_t y) {
  return reduced(int64_t{x} - y);
}
int32_t wrappingMultiply(int32_t x, int32_t y) {
  return reduced(int64_t{x} * y);
}

// The table as the user sees it: vector k is vectors[k - 1].
class TableModel {
 public:
  [[nodiscard]] int count() const { return static_cast<int>(vectors_.size()); }
  [[nodiscard]] bool isVector(int n) const { return n >= 1 && n <= count(); }
  [[nodiscard]] const std::vector<int32_t>& vector(int n) const { return vectors_[n - 1]; }
  std::vector<int32_t>& vector(int n) { return vectors_[n - 1]; }

  int add(int length) {
    if (length < 0) {
      return 1;
    }
    // Vector k starts as 10k, 10k + 1, ...
    const int32_t first = wrappingMultiply(10, count() + 1);
    std::vector<int32_t> created;
    created.reserve(static_cast<std::size_t>(length));
    for (int j = 0; j < length; ++j) {
      created.push_back(wrappingAdd(first, j));
    }
    vectors_.push_back(created);
    return 0;
  }

  int clear(int n) {
    if (!isVector(n)) {
      return 1;
    }
    vector(n).clear();
    return 0;
  }

  int remove(int n) {
    if (!isVector(n)) {
      return 1;
    }
    vectors_.erase(vectors_.begin() + (n - 1));
    return 0;
  }

  int resize(int n, int length) {
    if (!isVector(n) || length < 0) {
      return 1;
    }
    std::vector<int32_t>& values = vector(n);
    // Each new element is one more than the one before; an empty vector starts at 0.
    while (static_cast<int>(values.size()) < length) {
      values.push_back(values.empty() ? 0 : wrappingAdd(values.back(), 1));
    }
    values.resize(static_cast<std::size_t>(length));
    return 0;
  }

  int scale(int n, int factor) {
    if (!isVector(n)) {
      return 1;
    }
    for (int32_t& value : vector(n)) {
      value = wrappingMultiply(value, factor);
    }
    return 0;
  }

  // Sum (subtract false) or difference: a's length, a op b over the common
  // length, a's own values behind it.
  int combine(int a, int b, bool newVector, bool subtract) {
    if (!isVector(a) || !isVector(b)) {
      return 1;
    }
    std::vector<int32_t> result = vector(a);
    const std::vector<int32_t>& second = vector(b);
    for (std::size_t i = 0; i < result.size() && i < second.size(); ++i) {
      result[i] =
          subtract ? wrappingSubtract(result[i], second[i]) : wrappingAdd(result[i], second[i]);
    }
    if (newVector) {
      vectors_.push_back(result);
    } else {
      vector(a) = result;
    }
    return 0;
  }

  // Nothing when dot must throw. The running total is a float. The vectors
  // here are a few dozen elements long at most, so every partial total is a
  // whole number below 2^48: the sum in double is exact, and its conversion to
  // float is the one rounding, to nearest with ties to even. Totals outside
  // the int range saturate.
  [[nodiscard]] std::optional<int> dot(int a, int b) const {
    if (!isVector(a) || !isVector(b) || vector(a).size() != vector(b).size()) {
      return std::nullopt;
    }
    float total = 0.0f;
    for (std::size_t i = 0; i < vector(a).size(); ++i) {
      const int32_t product = wrappingMultiply(vector(a)[i], vector(b)[i]);
      total = static_cast<float>(static_cast<double>(total) + product);
    }
    if (total >= 2147483648.0f) {
      return INT_MAX;
    }
    if (total < -2147483648.0f) {
      return INT_MIN;
    }
    return static_cast<int>(total);
  }

  [[nodiscard]] std::string listing() const {
    if (vectors_.empty()) {
      return "Brak zdefiniowanych wektorow!\n";
    }
    std::string text;
    for (int k = 1; k <= count(); ++k) {
      text += "wektor " + std::to_string(k) + ": ";
      for (int32_t value : vector(k)) {
        text += "[" + std::to_string(value) + "] ";
      }
      text += "\n";
    }
    return text;
  }

 private:
  std::vector<std::vector<int32_t>> vectors_;
};

class Picker : public testsupport::RandomPicker {
 public:
  using RandomPicker::RandomPicker;

  int32_t anyInt() { return static_cast<int32_t>(bits()); }

  // Mostly a vector of the table; otherwise a number just outside it or far out.
  int vectorNumber(int count) {
    if (count > 0 && percent(80)) {
      return 1 + below(count);
    }
    const int outside[] = {0, -1, count + 1, count + 2, INT_MIN, INT_MAX};
    return outside[below(6)];
  }

  // Long lengths are left to the table's own tests: a long vector would make
  // every later step slow.
  int resizeLength() {
    if (percent(75)) {
      return below(25);
    }
    const int refused[] = {-1, -2, INT_MIN};
    return refused[below(3)];
  }

  int factor() {
    const int factors[] = {0, 1, -1, 2, 3, 1000, 4097, INT_MIN, INT_MAX, 65536};
    return percent(50) ? factors[below(10)] : anyInt();
  }

  // Values whose products wrap or whose totals pass 2^24 within the int
  // range (where the float total rounds), as well as small ones.
  int32_t elementValue() {
    switch (below(3)) {
      case 0: {
        const int32_t values[] = {0, 1, -1, 4097, 65536, 1 << 24, INT_MAX, INT_MIN};
        return values[below(8)];
      }
      case 1:
        return (percent(50) ? 1 : -1) * (1000 + below(8000));
      default:
        return anyInt();
    }
  }
};

class WiktorModelTest : public testing::TestWithParam<unsigned> {
 protected:
  static constexpr int kRounds = 4;  // a new table for each round
  static constexpr int kStepsPerRound = 120;

  // Runs one random operation on both and returns its description.
  static std::string step(Picker& pick, wiktor& table, TableModel& model);
  static void expectSame(const wiktor& table, const TableModel& model);
};

// "name(1, 2)": how a step is named in the failure trace.
template <typename... Arguments>
std::string call(const char* name, Arguments... arguments) {
  std::string text = std::string(name) + "(";
  const char* separator = "";
  ((text += separator + std::to_string(arguments), separator = ", "), ...);
  return text + ")";
}

std::string WiktorModelTest::step(Picker& pick, wiktor& table, TableModel& model) {
  const int count = model.count();
  switch (pick.below(10)) {
    case 0: {
      const int length = pick.percent(10) ? -1 : pick.below(20);
      std::string what = call("add", length);
      SCOPED_TRACE(what);
      EXPECT_EQ(table.add(length), model.add(length));
      return what;
    }
    case 1: {
      const int n = pick.vectorNumber(count);
      std::string what = call("clear", n);
      SCOPED_TRACE(what);
      EXPECT_EQ(table.clear(n), model.clear(n));
      return what;
    }
    case 2: {
      const int n = pick.vectorNumber(count);
      std::string what = call("remove", n);
      SCOPED_TRACE(what);
      EXPECT_EQ(table.remove(n), model.remove(n));
      return what;
    }
    case 3: {
      const int n = pick.vectorNumber(count);
      const int length = pick.resizeLength();
      std::string what = call("resize", n, length);
      SCOPED_TRACE(what);
      EXPECT_EQ(table.resize(n, length), model.resize(n, length));
      return what;
    }
    case 4: {
      const int n = pick.vectorNumber(count);
      const int factor = pick.factor();
      std::string what = call("scale", n, factor);
      SCOPED_TRACE(what);
      EXPECT_EQ(table.scale(n, factor), model.scale(n, factor));
      return what;
    }
    case 5:
    case 6: {
      const bool subtract = pick.percent(50);
      const int a = pick.vectorNumber(count);
      const int b = pick.vectorNumber(count);
      const bool newVector = pick.percent(50);
      std::string what = call(subtract ? "difference" : "sum", a, b) +
                         (newVector ? " into a new vector" : " in place");
      SCOPED_TRACE(what);
      const int result = subtract ? table.difference(a, b, newVector) : table.sum(a, b, newVector);
      EXPECT_EQ(result, model.combine(a, b, newVector, subtract));
      return what;
    }
    case 7: {
      const int a = pick.vectorNumber(count);
      int b = pick.vectorNumber(count);
      // Mostly a partner of the same length, so that most products are computed.
      for (int tries = 0; tries < 8 && model.isVector(a) && pick.percent(70); ++tries) {
        const int candidate = 1 + pick.below(count);
        if (model.vector(candidate).size() == model.vector(a).size()) {
          b = candidate;
          break;
        }
      }
      std::string what = call("dot", a, b);
      SCOPED_TRACE(what);
      const std::optional<int> expected = model.dot(a, b);
      try {
        const int result = table.dot(a, b);
        EXPECT_TRUE(expected.has_value()) << "returned " << result << " instead of throwing";
        EXPECT_EQ(result, expected.value_or(result));
      } catch (int error) {
        EXPECT_EQ(error, 1);
        EXPECT_FALSE(expected.has_value()) << "threw instead of returning " << *expected;
      }
      return what;
    }
    default: {
      // What the element dialogs do: store straight into a vector.
      const int n = pick.vectorNumber(count);
      if (!model.isVector(n) || model.vector(n).empty()) {
        return "no store";
      }
      const int i = pick.below(static_cast<int>(model.vector(n).size()));
      const int32_t value = pick.elementValue();
      table.data[n][i] = value;
      model.vector(n)[static_cast<std::size_t>(i)] = value;
      return call("store", n, i, value);
    }
  }
}

void WiktorModelTest::expectSame(const wiktor& table, const TableModel& model) {
  ASSERT_EQ(table.vectorCount, model.count());
  EXPECT_EQ(table.sizes[0], 1);
  EXPECT_EQ(table.data[0][0], 999);
  EXPECT_EQ(table.tmpData, nullptr);
  EXPECT_EQ(table.tmpSizes, nullptr);
  for (int k = 1; k <= model.count(); ++k) {
    ASSERT_EQ(table.sizes[k], static_cast<int32_t>(model.vector(k).size())) << "vector " << k;
    const std::vector<int32_t> values(table.data[k].get(), table.data[k].get() + table.sizes[k]);
    EXPECT_EQ(values, model.vector(k)) << "vector " << k;
  }
  std::string listing;
  EXPECT_EQ(showInto(table, listing), model.count() == 0 ? 1 : 0);
  EXPECT_EQ(listing, model.listing());
}

TEST_P(WiktorModelTest, EveryStepMatchesTheModel) {
  const unsigned seed = GetParam();
  Picker pick(seed);
  for (int round = 0; round < kRounds; ++round) {
    wiktor table;
    TableModel model;
    for (int stepNumber = 1; stepNumber <= kStepsPerRound; ++stepNumber) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", step " +
                   std::to_string(stepNumber));
      const std::string done = step(pick, table, model);
      SCOPED_TRACE("after " + done);
      expectSame(table, model);
      if (HasFailure()) {
        return;  // the first difference is the one worth reading
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WiktorModelTest, modelSeeds(), seedName);

}  // namespace

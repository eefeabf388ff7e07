// Arithmetic on the vectors of the table. Element arithmetic wraps modulo
// 2^32: it is done in uint32_t and converted back, which C++20 defines.
#include <algorithm>
#include <limits>

#include "wiktor.h"

namespace {

int32_t wrappingAdd(int32_t x, int32_t y) {
  return static_cast<int32_t>(static_cast<uint32_t>(x) + static_cast<uint32_t>(y));
}

int32_t wrappingSubtract(int32_t x, int32_t y) {
  return static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y));
}

int32_t wrappingMultiply(int32_t x, int32_t y) {
  return static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(y));
}

using ElementOperation = int32_t (*)(int32_t, int32_t);

// Sum and difference: element i of a combined with element i of b over the
// common length, either into a or into a new vector of a's length whose tail
// is a copy of a's tail.
int combine(wiktor& table, int a, int b, bool newVector, ElementOperation operation) {
  if (!isVectorNumber(table, a) || !isVectorNumber(table, b)) {
    return 1;
  }
  const int32_t firstLength = table.sizes[a];
  const int32_t common = std::min(firstLength, table.sizes[b]);
  int32_t target = a;
  if (newVector) {
    table.add(firstLength);  // lengths are never negative, so add cannot refuse
    target = table.vectorCount;
  }
  // add rebuilds every element array, so take the pointers only now.
  const int32_t* first = table.data[a].get();
  const int32_t* second = table.data[b].get();
  int32_t* result = table.data[target].get();
  for (int32_t i = 0; i < common; ++i) {
    result[i] = operation(first[i], second[i]);
  }
  if (newVector) {
    std::copy(first + common, first + firstLength, result + common);
  }
  return 0;
}

// Adds a product to the single-precision total with one rounding (to nearest,
// ties to even). The total is always a whole number and stays within +-2^55:
// from 2^55 on floats are 2^32 apart, so a product (at most 2^31 in size)
// rounds back. The int64_t sum is therefore exact, and its conversion to float
// is the only rounding; a sum in double would round twice past 2^53.
constexpr uint32_t kFloatExactBound = 1u << 24;  // every integer up to 2^24 in size is a float

float addRoundedOnce(float total, int32_t product) {
  // A product that is itself a float is added by one float addition, which
  // rounds the exact sum once, as below; the conversions through int64_t are
  // then off the running total's dependency chain.
  if (static_cast<uint32_t>(product) + kFloatExactBound <= 2 * kFloatExactBound) {
    return total + static_cast<float>(product);
  }
  return static_cast<float>(static_cast<int64_t>(total) + product);
}

// Truncates toward zero, saturating where the total leaves the int range.
int truncateToInt(float total) {
  constexpr float kTwoToThe31 = 2147483648.0f;
  if (total >= kTwoToThe31) {
    return std::numeric_limits<int>::max();
  }
  if (total < -kTwoToThe31) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(total);
}

}  // namespace

int wiktor::scale(int n, int factor) {
  if (!isVectorNumber(*this, n)) {
    return 1;
  }
  // The length is read once: a store through elements could alias sizes[n]
  // for all the compiler knows, which would keep the loop from vectorising.
  int32_t* elements = data[n].get();
  const int32_t length = sizes[n];
  for (int32_t i = 0; i < length; ++i) {
    elements[i] = wrappingMultiply(elements[i], factor);
  }
  return 0;
}

int wiktor::sum(int a, int b, bool newVector) {
  return combine(*this, a, b, newVector, wrappingAdd);
}

int wiktor::difference(int a, int b, bool newVector) {
  return combine(*this, a, b, newVector, wrappingSubtract);
}

int wiktor::dot(int a, int b) const {
  if (!isVectorNumber(*this, a) || !isVectorNumber(*this, b) || sizes[a] != sizes[b]) {
    throw 1;
  }
  const int32_t* first = data[a].get();
  const int32_t* second = data[b].get();
  float total = 0.0f;
  for (int32_t i = 0; i < sizes[a]; ++i) {
    total = addRoundedOnce(total, wrappingMultiply(first[i], second[i]));
  }
  return truncateToInt(total);
}

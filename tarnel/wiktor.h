// The table of integer vectors that tarnel manages: storage, listing, shape
// changes and arithmetic. Slot 0 is a hidden sentinel (length 1, value 999);
// vectors are numbered 1 to vectorCount. Every element array holds one spare
// element past its vector's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "text_room.h"

class wiktor {
 public:
  std::unique_ptr<std::unique_ptr<int32_t[]>[]> data;  // data[k][i]
  std::unique_ptr<int32_t[]> sizes;                    // sizes[k]
  int32_t vectorCount = 0;
  std::unique_ptr<std::unique_ptr<int32_t[]>[]> tmpData;  // scratch, empty between operations
  std::unique_ptr<int32_t[]> tmpSizes;                    // scratch, empty between operations

  wiktor();
  wiktor(const wiktor&) = delete;
  wiktor& operator=(const wiktor&) = delete;

  // Writes the listing (or the empty-table line) to out, in place and a
  // little at a time, so that it is never held whole in memory; 1 for an
  // empty table.
  [[nodiscard]] int show(TextRoom& out) const;

  // Shape changes: 0 done, 1 refused with the table unchanged. A failed
  // allocation throws std::bad_alloc and also leaves the table unchanged.
  int add(int length);
  // Appends one vector per entry of lengths, in order, in a single rebuild;
  // the table ends up exactly as that many adds in a row would leave it.
  // Refused when a length is negative or the count would pass INT_MAX.
  int addMany(std::span<const int32_t> lengths);
  int clear(int n);
  int remove(int n);
  // Any length of 0 or more: the resize dialog has already refused a length
  // whose rebuild memory could not hold.
  int resize(int n, int length);

  // Arithmetic, wrapping modulo 2^32: 0 done, 1 refused with nothing changed.
  int scale(int n, int factor);
  int sum(int a, int b, bool newVector);
  int difference(int a, int b, bool newVector);
  // Scalar product with a single-precision running total; throws the plain
  // int 1 for a bad vector number or unequal lengths.
  [[nodiscard]] int dot(int a, int b) const;
};

// True when n names a vector of the table (1 to vectorCount); slot 0, the
// sentinel, is never one.
inline bool isVectorNumber(const wiktor& table, int n) {
  return n >= 1 && n <= table.vectorCount;
}

// Storage, listing and shape changes of the vector table. Every shape change
// goes through one rebuild: the table is copied out to the scratch fields, a
// table of the new shape is built from them, and the new arrays replace the
// live ones only once nothing more can fail.
#include "wiktor.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "listing_text.h"
#include "uninitialized_array.h"

namespace {

constexpr int32_t kNoSlot = -1;
constexpr int32_t kSentinelLength = 1;
constexpr int32_t kSentinelValue = 999;
constexpr int32_t kSeedStep = 10;  // vector k is seeded k*10, k*10 + 1, ...

constexpr std::string_view kEmptyTableLine = "Brak zdefiniowanych wektorow!\n";
constexpr std::string_view kLineStart = "wektor ";
constexpr std::string_view kNumberEnd = ": ";
constexpr std::size_t kMaxLineFrame =
    kLineStart.size() + listing_text::kMaxNumberWidth + kNumberEnd.size() + 1;

// How one rebuild reshapes the table.
struct Reshape {
  int32_t droppedSlot = kNoSlot;  // left behind; the slots above it move down by one
  int32_t newCount = 0;           // vectorCount afterwards
  int32_t changedSlot = kNoSlot;  // an existing slot that gets changedLength
  int32_t changedLength = 0;
  // Lengths of the slots appended after the kept ones, in order.
  std::span<const int32_t> appendedLengths{};
};

// One spare element past the length, never written; left uninitialised
// because every element the vector uses is written before it is read.
std::unique_ptr<int32_t[]> newElementArray(int32_t length) {
  return makeUninitializedArray<int32_t>(static_cast<std::size_t>(length) + 1);
}

// Empties the scratch fields when a rebuild ends, also when an allocation throws.
class ScratchRelease {
 public:
  explicit ScratchRelease(wiktor& table) : table_(table) {}
  ScratchRelease(const ScratchRelease&) = delete;
  ScratchRelease& operator=(const ScratchRelease&) = delete;
  ~ScratchRelease() {
    table_.tmpData.reset();
    table_.tmpSizes.reset();
  }

 private:
  wiktor& table_;
};

// Builds the reshaped table. Every allocation happens before the new arrays
// are moved into data and sizes (moves cannot fail), so a std::bad_alloc
// propagates with the table as it was and the scratch released. Elements that
// the reshape creates are left for the caller to fill.
void rebuild(wiktor& table, const Reshape& reshape) {
  const ScratchRelease scratchRelease(table);
  const int32_t oldCount = table.vectorCount;
  const auto oldSlots = static_cast<std::size_t>(oldCount) + 1;
  // The lengths go through scratch only when slots come or go; a reshape that
  // keeps every slot stores its one changed length in place at the commit.
  const bool slotsChange = reshape.newCount != oldCount || reshape.droppedSlot != kNoSlot;

  // Copy every kept slot out, compacting over the dropped one.
  table.tmpData = std::make_unique<std::unique_ptr<int32_t[]>[]>(oldSlots);
  if (slotsChange) {
    table.tmpSizes = makeUninitializedArray<int32_t>(oldSlots);
  }
  int32_t scratchCount = 0;
  for (int32_t slot = 0; slot <= oldCount; ++slot) {
    if (slot == reshape.droppedSlot) {
      continue;
    }
    const int32_t length = table.sizes[slot];
    if (slotsChange) {
      table.tmpSizes[scratchCount] = length;
    }
    table.tmpData[scratchCount] = newElementArray(length);
    std::copy_n(table.data[slot].get(), length, table.tmpData[scratchCount].get());
    ++scratchCount;
  }
  const int32_t* keptSizes = slotsChange ? table.tmpSizes.get() : table.sizes.get();

  // Build the new shape and copy the kept elements back.
  const auto newSlots = static_cast<std::size_t>(reshape.newCount) + 1;
  std::unique_ptr<int32_t[]> newSizes;
  if (slotsChange) {
    newSizes = makeUninitializedArray<int32_t>(newSlots);
  }
  auto newData = std::make_unique<std::unique_ptr<int32_t[]>[]>(newSlots);
  for (int32_t slot = 0; slot <= reshape.newCount; ++slot) {
    int32_t length = 0;
    if (slot >= scratchCount) {
      length = reshape.appendedLengths[static_cast<std::size_t>(slot - scratchCount)];
    } else {
      length = slot == reshape.changedSlot ? reshape.changedLength : keptSizes[slot];
    }
    if (slotsChange) {
      newSizes[slot] = length;
    }
    newData[slot] = newElementArray(length);
    if (slot < scratchCount) {
      const int32_t kept = std::min(keptSizes[slot], length);
      std::copy_n(table.tmpData[slot].get(), kept, newData[slot].get());
    }
  }

  // Commit; the old arrays are released by the moves.
  table.data = std::move(newData);
  if (slotsChange) {
    table.sizes = std::move(newSizes);
  } else if (reshape.changedSlot != kNoSlot) {
    table.sizes[reshape.changedSlot] = reshape.changedLength;
  }
  table.vectorCount = reshape.newCount;
}

// Gives a vector that add created the contents that follow from its number.
void fillCreated(wiktor& table, int32_t number, int32_t length) {
  // Unsigned, so that no number and position can overflow.
  const uint32_t seed = static_cast<uint32_t>(kSeedStep) * static_cast<uint32_t>(number);
  int32_t* elements = table.data[number].get();
  for (int32_t j = 0; j < length; ++j) {
    elements[j] = static_cast<int32_t>(seed + static_cast<uint32_t>(j));
  }
}

char* putText(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The room a listing is written into. The write position itself is a local
// of the caller's loop: kept in an object, every character stored could
// change it, so it would go through memory.
class ListingRoom {
 public:
  explicit ListingRoom(TextRoom& out) : out_(out) {}

  // Where to go on writing with `bytes` of room: `at`, or the start of fresh
  // room once the text before `at` is kept.
  char* make(char* at, std::size_t bytes) {
    return static_cast<std::size_t>(end_ - at) < bytes ? fresh(at, bytes) : at;
  }
  // Keeps the text before `end`.
  void keep(const char* end) {
    out_.keep(static_cast<std::size_t>(end - start_));
    start_ = end_ = nullptr;
  }

 private:
  char* fresh(const char* at, std::size_t bytes) {
    keep(at);
    const std::span<char> room = out_.room(bytes);
    start_ = room.data();
    end_ = room.data() + room.size();
    return start_;
  }

  TextRoom& out_;
  char* start_ = nullptr;
  char* end_ = nullptr;
};

}  // namespace

wiktor::wiktor()
    : data(std::make_unique<std::unique_ptr<int32_t[]>[]>(1)),
      sizes(makeUninitializedArray<int32_t>(1)) {
  sizes[0] = kSentinelLength;
  data[0] = newElementArray(kSentinelLength);
  data[0][0] = kSentinelValue;
}

int wiktor::show(TextRoom& out) const {
  ListingRoom listing(out);
  char* at = nullptr;
  if (vectorCount == 0) {
    at = putText(listing.make(at, kEmptyTableLine.size()), kEmptyTableLine);
    listing.keep(at);
    return 1;
  }
  for (int32_t k = 1; k <= vectorCount; ++k) {
    at = listing.make(at, kMaxLineFrame);
    at = putText(at, kLineStart);
    at = listing_text::putNumber(at, k);
    at = putText(at, kNumberEnd);
    const int32_t* elements = data[k].get();
    const int32_t length = sizes[k];
    for (int32_t i = 0; i < length; ++i) {
      // Room for the line end after the last element too.
      at = listing.make(at, listing_text::kMaxElementWidth + 1);
      at = listing_text::putElement(at, elements[i]);
    }
    *at++ = '\n';
  }
  listing.keep(at);
  return 0;
}

int wiktor::add(int length) {
  if (length < 0) {
    return 1;  // the random dialog can compute one; it must not reach an allocation
  }
  const int32_t number = vectorCount + 1;
  rebuild(*this, {.newCount = number, .appendedLengths = std::span<const int32_t>(&length, 1)});
  fillCreated(*this, number, length);
  return 0;
}

int wiktor::addMany(std::span<const int32_t> lengths) {
  if (lengths.size() > static_cast<std::size_t>(INT32_MAX - vectorCount) ||
      std::any_of(lengths.begin(), lengths.end(), [](int32_t length) { return length < 0; })) {
    return 1;
  }
  if (lengths.empty()) {
    return 0;  // no shape change, so nothing to rebuild (and nothing that can fail)
  }
  const int32_t first = vectorCount + 1;
  rebuild(*this, {.newCount = vectorCount + static_cast<int32_t>(lengths.size()),
                  .appendedLengths = lengths});
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    fillCreated(*this, first + static_cast<int32_t>(i), lengths[i]);
  }
  return 0;
}

int wiktor::clear(int n) {
  if (!isVectorNumber(*this, n)) {
    return 1;
  }
  rebuild(*this, {.newCount = vectorCount, .changedSlot = n, .changedLength = 0});
  return 0;
}

int wiktor::remove(int n) {
  if (!isVectorNumber(*this, n)) {
    return 1;
  }
  rebuild(*this, {.droppedSlot = n, .newCount = vectorCount - 1});
  return 0;
}

int wiktor::resize(int n, int length) {
  if (!isVectorNumber(*this, n) || length < 0) {
    return 1;
  }
  const int32_t oldLength = sizes[n];
  rebuild(*this, {.newCount = vectorCount, .changedSlot = n, .changedLength = length});
  int32_t* elements = data[n].get();
  for (int32_t j = oldLength; j < length; ++j) {
    // Each new element is one more than the one before; an empty vector starts at 0.
    elements[j] = j == 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(elements[j - 1]) + 1u);
  }
  return 0;
}

// Storage, listing and shape changes of the vector table. Every shape change
// goes through one rebuild: the table is copied out to the scratch fields, a
// table of the new shape is built from them, and the new arrays replace the
// live ones only once nothing more can fail.
#include "wiktor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace {

constexpr int32_t kNoSlot = -1;
constexpr int32_t kSentinelLength = 1;
constexpr int32_t kSentinelValue = 999;
constexpr int32_t kSeedStep = 10;  // vector k is seeded k*10, k*10 + 1, ...

constexpr std::string_view kEmptyTableLine = "Brak zdefiniowanych wektorow!\n";
constexpr std::string_view kLineStart = "wektor ";
constexpr std::string_view kNumberEnd = ": ";
constexpr std::string_view kElementEnd = "] ";
constexpr std::size_t kMaxNumberWidth = 11;  // "-2147483648"
constexpr std::size_t kMaxLineFrame = kLineStart.size() + kMaxNumberWidth + kNumberEnd.size() + 1;
constexpr std::size_t kMaxElementWidth = 1 + kMaxNumberWidth + kElementEnd.size();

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
  return std::make_unique_for_overwrite<int32_t[]>(static_cast<std::size_t>(length) + 1);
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
    table.tmpSizes = std::make_unique_for_overwrite<int32_t[]>(oldSlots);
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
    newSizes = std::make_unique_for_overwrite<int32_t[]>(newSlots);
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

constexpr uint32_t kEightDigitLimit = 100'000'000;

// "00", "01", ... "99".
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

constexpr std::array<uint32_t, 10> kPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

int decimalDigits(uint32_t value) {
  // Setting the last bit changes no digit count and gives 0 its one digit.
  const uint32_t odd = value | 1U;
  // log10 from log2: 1233 / 4096 is just above log10(2).
  const auto estimate = static_cast<std::size_t>((std::bit_width(odd) * 1233) >> 12);
  return static_cast<int>(estimate) + (odd >= kPowersOfTen[estimate] ? 1 : 0);
}

// Where the pair of digits of a number below 100 starts in kDigitPairs.
constexpr std::size_t pairAt(uint32_t below100) {
  return 2 * static_cast<std::size_t>(below100);
}

// Shifts the leading zeros out of `word`, the digits of a number in memory
// order, when the number has `length` of the `size` digits.
template <typename Word>
Word dropLeadingZeros(Word word, int length) {
  const auto bits = static_cast<unsigned>(8 * (static_cast<int>(sizeof(Word)) - length));
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<Word>(word >> bits);
  } else {
    return static_cast<Word>(word << bits);
  }
}

// The decimal digits of a value below 10^4 in memory order, leading zeros
// shifted out, and how many of them there are.
struct SmallDigits {
  uint32_t word;
  int length;
};

inline SmallDigits smallDigits(uint32_t value) {
  std::array<char, 4> digits{};
  std::memcpy(digits.data(), &kDigitPairs[pairAt(value / 100)], 2);
  std::memcpy(digits.data() + 2, &kDigitPairs[pairAt(value % 100)], 2);
  uint32_t word = 0;
  std::memcpy(&word, digits.data(), sizeof word);
  const int length = value < 100 ? (value < 10 ? 1 : 2) : (value < 1000 ? 3 : 4);
  return {dropLeadingZeros(word, length), length};
}

// Writes value (below 10^8) in decimal at `at` and returns the end. The digits
// are formatted as independent pairs and stored at once, then the leading
// zeros shifted out: this is the listing's inner loop, so no division waits
// on another. Stores eight bytes, whatever the length.
inline char* putUpToEightDigits(char* at, uint32_t value) {
  if (value < 10000) {  // most values of a typical table
    const SmallDigits small = smallDigits(value);
    std::memcpy(at, &small.word, sizeof small.word);
    return at + small.length;
  }
  const uint32_t high = value / 10000;
  const uint32_t low = value % 10000;
  std::array<char, 8> digits{};
  std::memcpy(digits.data(), &kDigitPairs[pairAt(high / 100)], 2);
  std::memcpy(digits.data() + 2, &kDigitPairs[pairAt(high % 100)], 2);
  std::memcpy(digits.data() + 4, &kDigitPairs[pairAt(low / 100)], 2);
  std::memcpy(digits.data() + 6, &kDigitPairs[pairAt(low % 100)], 2);
  uint64_t word = 0;
  std::memcpy(&word, digits.data(), sizeof word);
  const int length = decimalDigits(value);
  word = dropLeadingZeros(word, length);
  std::memcpy(at, &word, sizeof word);
  return at + length;
}

// Writes "[" value "] " for a value below 10^4 with one eight-byte store, on
// a little-endian machine, and returns the end.
inline char* putSmallElement(char* at, uint32_t value) {
  const SmallDigits small = smallDigits(value);
  constexpr uint64_t kOpen = '[';
  constexpr uint64_t kClose = static_cast<uint64_t>(']') | static_cast<uint64_t>(' ') << 8;
  const uint64_t word = kOpen | static_cast<uint64_t>(small.word) << 8 |
                        kClose << static_cast<unsigned>(8 * (small.length + 1));
  std::memcpy(at, &word, sizeof word);
  return at + small.length + 3;
}

// Formats the listing into a fixed buffer and hands it on whenever the next
// piece might not fit, so the listing never exists in memory as a whole.
class ListingWriter {
 public:
  explicit ListingWriter(const ListingSink& out) : out_(out) {}
  ListingWriter(const ListingWriter&) = delete;
  ListingWriter& operator=(const ListingWriter&) = delete;

  // Makes room for `bytes` more (at most the buffer's size).
  void reserve(std::size_t bytes) {
    if (static_cast<std::size_t>(buffer_.data() + buffer_.size() - at_) < bytes) {
      send();
    }
  }
  void put(std::string_view text) { at_ = std::copy(text.begin(), text.end(), at_); }
  void put(char c) { *at_++ = c; }
  // Writes "[" value "] "; needs kMaxElementWidth bytes of room.
  void putElement(int32_t value) {
    if constexpr (std::endian::native == std::endian::little) {
      if (value >= 0 && value < 10000) {  // most elements: one eight-byte store
        at_ = putSmallElement(at_, static_cast<uint32_t>(value));
        return;
      }
    }
    put('[');
    putNumber(value);
    put(kElementEnd);
  }
  // Writes value in decimal; needs kMaxNumberWidth bytes of room.
  void putNumber(int32_t value) {
    auto magnitude = static_cast<uint32_t>(value);
    if (value < 0) {
      *at_++ = '-';
      magnitude = 0U - magnitude;
    }
    if (magnitude >= kEightDigitLimit) {
      at_ = std::to_chars(at_, at_ + kMaxNumberWidth, magnitude).ptr;
      return;
    }
    at_ = putUpToEightDigits(at_, magnitude);
  }
  void send() {
    if (at_ != buffer_.data()) {
      out_(std::string_view(buffer_.data(), static_cast<std::size_t>(at_ - buffer_.data())));
      at_ = buffer_.data();
    }
  }

 private:
  const ListingSink& out_;
  std::array<char, kListingPieceBytes> buffer_;
  char* at_ = buffer_.data();
};

}  // namespace

wiktor::wiktor()
    : data(std::make_unique<std::unique_ptr<int32_t[]>[]>(1)),
      sizes(std::make_unique_for_overwrite<int32_t[]>(1)) {
  sizes[0] = kSentinelLength;
  data[0] = newElementArray(kSentinelLength);
  data[0][0] = kSentinelValue;
}

int wiktor::show(const ListingSink& out) const {
  if (vectorCount == 0) {
    out(kEmptyTableLine);
    return 1;
  }
  ListingWriter listing(out);
  for (int32_t k = 1; k <= vectorCount; ++k) {
    listing.reserve(kMaxLineFrame);
    listing.put(kLineStart);
    listing.putNumber(k);
    listing.put(kNumberEnd);
    const int32_t* elements = data[k].get();
    const int32_t length = sizes[k];
    for (int32_t i = 0; i < length; ++i) {
      listing.reserve(kMaxElementWidth + 1);  // and the line end after the last
      listing.putElement(elements[i]);
    }
    listing.put('\n');
  }
  listing.send();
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
      std::ranges::any_of(lengths, [](int32_t length) { return length < 0; })) {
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
  if (!isVectorNumber(*this, n) || length < 0 || length > kMaxVectorLength) {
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

// libFuzzer target: tarnel's whole command loop, in-process, on arbitrary
// input bytes.
//
// The first byte picks the console: bit 0 set reads the rest as a terminal
// session (escape sequences decoded into keys, numbers through the line
// editor with its echo), clear as a script (a key is one byte, a number read
// takes whole lines); bit 1 turns on the clear-screen codes. This is the
// console ScriptedConsole builds, but the screen text is dropped, all but its
// last bytes, which show how the run ended: listings of a big table written
// dozens of times would otherwise fill hundreds of MB.
//
// The table belongs to this target, so it is checked before every key and
// number read (no table operation is running then) and after the run: the
// sentinel slot, every length, that data, sizes and every element array have
// exactly the size vectorCount and the lengths give them, that the scratch
// fields are empty, and at the end the listing. LeakSanitizer checks that the
// run released everything; the run must end with the exit text and status 0.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "command_loop.h"
#include "console.h"
#include "output_sink.h"
#include "stream_console.h"
#include "string_byte_source.h"
#include "string_room.h"
#include "wiktor.h"

namespace {

// Every shape change rebuilds the whole table, so a session that grows it
// again and again costs time growing with the square of the table. Past these
// limits the session is told that its input has ended, and the random dialog
// sees a small memory ceiling, so that one use cannot grow the table far past
// them: one input stays within a few seconds under the sanitizers, well inside
// the fuzzer's timeout.
constexpr std::int64_t kMaxTableElements = 100'000;
constexpr std::int32_t kMaxTableVectors = 1'000;

constexpr std::int32_t kSentinelLength = 1;
constexpr std::int32_t kSentinelValue = 999;

constexpr std::uint64_t kMemoryCeiling = std::uint64_t{16} << 20U;

std::uint64_t smallMemory() {
  return kMemoryCeiling;
}

// The random dialog's lengths then follow from the input alone.
std::time_t fixedTime() {
  return 1'700'000'000;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "tarnel_fuzz: %s\n", what.c_str());
  std::abort();
}

std::string inSlot(const char* what, std::int32_t slot) {
  return std::string(what) + " in slot " + std::to_string(slot);
}

// True when `first` points into a live heap block that ends right after
// `count` objects of T: all of them are addressable, and there is no more.
template <typename T>
bool holdsExactly(const T* first, std::size_t count) {
  void* entries = const_cast<T*>(first);
  const std::size_t bytes = count * sizeof(T);
  void* block = nullptr;
  std::size_t blockSize = 0;
  const char* kind = __asan_locate_address(entries, nullptr, 0, &block, &blockSize);
  return kind != nullptr && std::string_view(kind) == "heap" &&
         __asan_region_is_poisoned(entries, bytes) == nullptr &&
         static_cast<char*>(block) + blockSize == static_cast<char*>(entries) + bytes;
}

// Checks the table's invariants and returns its number of elements.
std::int64_t checkTable(const wiktor& table) {
  if (table.vectorCount < 0) {
    fail("vectorCount is negative");
  }
  if (table.tmpData || table.tmpSizes) {
    fail("a scratch field holds an array between operations");
  }
  if (!table.data || !table.sizes) {
    fail("data or sizes holds no array");
  }
  const auto slots = static_cast<std::size_t>(table.vectorCount) + 1;
  if (!holdsExactly(table.sizes.get(), slots)) {
    fail("sizes does not hold vectorCount + 1 entries");
  }
  if (!holdsExactly(table.data.get(), slots)) {
    fail("data does not hold vectorCount + 1 slots");
  }
  if (table.sizes[0] != kSentinelLength || !table.data[0] || table.data[0][0] != kSentinelValue) {
    fail("the sentinel slot changed");
  }
  std::int64_t elements = 0;
  for (std::int32_t slot = 0; slot <= table.vectorCount; ++slot) {
    const std::int32_t length = table.sizes[slot];
    if (length < 0) {
      fail(inSlot("a negative length", slot));
    }
    if (!table.data[slot]) {
      fail(inSlot("no element array", slot));
    }
    // One spare element past the length.
    if (!holdsExactly(table.data[slot].get(), static_cast<std::size_t>(length) + 1)) {
      fail(inSlot("an element array not one longer than the length", slot));
    }
    elements += length;
  }
  return elements;
}

// The listing written from the fields, to compare with show's.
std::string expectedListing(const wiktor& table) {
  if (table.vectorCount == 0) {
    return "Brak zdefiniowanych wektorow!\n";
  }
  std::string listing;
  for (std::int32_t k = 1; k <= table.vectorCount; ++k) {
    listing += "wektor " + std::to_string(k) + ": ";
    for (std::int32_t i = 0; i < table.sizes[k]; ++i) {
      listing += "[" + std::to_string(table.data[k][i]) + "] ";
    }
    listing += '\n';
  }
  return listing;
}

void checkListing(const wiktor& table) {
  StringRoom room;
  const int empty = table.show(room);
  if (room.largestRequest() > kMaxRoomRequest) {
    fail("show asked for more room than kMaxRoomRequest");
  }
  if (empty != (table.vectorCount == 0 ? 1 : 0)) {
    fail("show's result does not match vectorCount");
  }
  if (room.text() != expectedListing(table)) {
    fail("show's listing does not match the table");
  }
}

// Drops the screen text but its last bytes.
class TailSink final : public OutputSink {
 public:
  void put(std::string_view text) override {
    tail_.append(text.size() > kKept ? text.substr(text.size() - kKept) : text);
    if (tail_.size() > kKept) {
      tail_.erase(0, tail_.size() - kKept);
    }
  }
  bool endsWith(std::string_view end) const { return std::string_view(tail_).ends_with(end); }

 private:
  static constexpr std::size_t kKept = 16;
  std::string tail_;
};

// Passes every call on to the session's console; checks the table before
// each read, and reports the end of input once the table is past the limits.
class CheckingConsole final : public Console {
 public:
  CheckingConsole(Console& session, const wiktor& table) : session_(session), table_(table) {}

  void write(std::string_view text) override { session_.write(text); }
  void clearScreen() override { session_.clearScreen(); }
  [[nodiscard]] bool atLineStart() const override { return session_.atLineStart(); }
  void flush() override { session_.flush(); }
  std::span<char> room(std::size_t bytes) override { return session_.room(bytes); }
  void keep(std::size_t bytes) override { session_.keep(bytes); }

  int readKey() override {
    if (!withinLimits()) {
      session_.flush();
      return kEndOfInput;
    }
    return session_.readKey();
  }

  NumberRead readNumber(int& value) override {
    if (!withinLimits()) {
      session_.flush();
      return NumberRead::endOfInput;
    }
    return session_.readNumber(value);
  }

 private:
  bool withinLimits() const {
    return checkTable(table_) <= kMaxTableElements && table_.vectorCount <= kMaxTableVectors;
  }

  Console& session_;
  const wiktor& table_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  StreamConsoleMode mode;
  mode.terminalInput = (bytes[0] & 1U) != 0;
  mode.clearCodes = (bytes[0] & 2U) != 0;
  StringByteSource input(std::string(reinterpret_cast<const char*>(bytes) + 1, size - 1));
  TailSink screen;
  StreamConsole session(input, screen, mode);

  wiktor table;
  CheckingConsole console(session, table);
  if (runTarnel(console, table, fixedTime, smallMemory) != 0) {
    fail("the run did not end with status 0");
  }
  session.flush();
  if (!screen.endsWith("EXIT")) {
    fail("the run did not end with the exit text");
  }
  checkTable(table);
  checkListing(table);
  return 0;
}

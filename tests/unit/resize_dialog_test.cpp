// The resize dialog's memory check, run in-process on a table the test
// prepares, with a memory ceiling the test sets: any length the rebuild fits
// under it is carried out, a longer one is refused with the dialog's error
// line and the table as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/memory_ceilings.h"
#include "support/screen_text.h"
#include "support/table_contents.h"
#include "wiktor.h"

namespace {

struct ResizeCase {
  const char* name;
  int length;
  MemoryCeiling memory;
  bool done;
};

class ResizeDialogMemory : public testing::TestWithParam<ResizeCase> {};

constexpr char kPrompt[] = "Podaj nowy rozmiar 1 wektora : ";
constexpr char kRefusal[] = "\n\nBlad danych! (Wektor nie istnieje, lub za duza dlugosc)";

TEST_P(ResizeDialogMemory, ResizesWhatFitsAndRefusesTheRest) {
  const ResizeCase& c = GetParam();
  wiktor table;
  ASSERT_EQ(table.add(3), 0);
  ScriptedConsole console("r1\n" + std::to_string(c.length) + "\nx");
  runTarnel(console, table, calendarTime, c.memory);
  const std::string reply = replyAfter(console.output(), kPrompt);
  if (c.done) {
    ASSERT_EQ(table.sizes[1], c.length);
    EXPECT_EQ(table.data[1][c.length - 1], 10 + c.length - 1);
    std::string listing;
    showInto(table, listing);
    EXPECT_EQ(reply, "\n" + listing);
  } else {
    EXPECT_EQ(reply, kRefusal);
    EXPECT_EQ(contentsOf(table), Contents({{10, 11, 12}}));
  }
}

// At 1 MiB the rebuild of a one-vector table (three copies of it at its
// peak) holds 87364 elements and not 87365: the same edge as the random
// dialog's for one vector of that length.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResizeDialogMemory,
    testing::Values(ResizeCase{"PastAHundredThousandWhenMemoryHoldsIt", 250'000, unlimitedMemory,
                               true},
                    ResizeCase{"LongestThatFits", 87'364, oneMebibyte, true},
                    ResizeCase{"OneMoreThanFits", 87'365, oneMebibyte, false},
                    ResizeCase{"IntMaxUnderSixteenGibibytes", std::numeric_limits<int>::max(),
                               sixteenGibibytes, false}),
    [](const testing::TestParamInfo<ResizeCase>& info) { return info.param.name; });

std::uint64_t fourKibibytes() {
  return std::uint64_t{4} << 10U;
}

// Memory has grown too tight for the table as it is (one vector of 10,000
// elements, 40 KB, under a ceiling of 4 KiB): a shorter length or the same
// one is still carried out, and only a longer one is refused.
TEST(ResizeDialogMemory, ShorteningATableAlreadyOverTheCeiling) {
  for (const int length : {5, 0, 10'000, 10'001}) {
    SCOPED_TRACE(length);
    wiktor table;
    ASSERT_EQ(table.add(10'000), 0);
    ScriptedConsole console("r1\n" + std::to_string(length) + "\nx");
    runTarnel(console, table, calendarTime, fourKibibytes);
    const std::string reply = replyAfter(console.output(), kPrompt);
    if (length > 10'000) {
      EXPECT_EQ(reply, kRefusal);
      EXPECT_EQ(table.sizes[1], 10'000);
      continue;
    }
    ASSERT_EQ(table.sizes[1], length);
    std::string listing;
    showInto(table, listing);
    EXPECT_EQ(reply, "\n" + listing);
  }
}

}  // namespace

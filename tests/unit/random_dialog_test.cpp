// The random dialog's lengths, its refusals and its memory check, run in-process on a table the
// test prepares, with a time source the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/memory_ceilings.h"
#include "support/screen_text.h"
#include "support/table_contents.h"
#include "wiktor.h"

namespace {

std::time_t secondA() {
  return 1'700'000'000;
}
std::time_t secondB() {
  return 1'700'000'001;
}

std::string randomRequest(int count, int minimum, int maximum) {
  return "l" + std::to_string(count) + "\n" + std::to_string(minimum) + "\n" +
         std::to_string(maximum) + "\nx";
}

std::vector<int> lengthsOf(const wiktor& table, int from = 1) {
  std::vector<int> lengths;
  for (int k = from; k <= table.vectorCount; ++k) {
    lengths.push_back(table.sizes[k]);
  }
  return lengths;
}

TEST(RandomDialog, LengthsFallFromMinimumToBelowMaximum) {
  wiktor table;
  ScriptedConsole console(randomRequest(300, 4, 9));
  runTarnel(console, table, secondA);
  ASSERT_EQ(table.vectorCount, 300);
  std::vector<bool> seen(10, false);
  for (int length : lengthsOf(table)) {
    ASSERT_GE(length, 4);
    ASSERT_LE(length, 8);
    seen[static_cast<std::size_t>(length)] = true;
  }
  for (int length = 4; length <= 8; ++length) {
    EXPECT_TRUE(seen[static_cast<std::size_t>(length)]) << "length " << length << " never chosen";
  }
}

// The C library's rand() may stop at 32,767; the lengths must still reach
// across the whole span.
TEST(RandomDialog, LengthsReachAboveTheSmallestRandMax) {
  wiktor table;
  ScriptedConsole console(randomRequest(3, 0, 1'000'000));
  runTarnel(console, table, secondA);
  ASSERT_EQ(table.vectorCount, 3);
  const std::vector<int> lengths = lengthsOf(table);
  for (int length : lengths) {
    EXPECT_GE(length, 0);
    EXPECT_LT(length, 1'000'000);
  }
  EXPECT_GT(*std::max_element(lengths.begin(), lengths.end()), 32'767);
}

TEST(RandomDialog, SameSecondGivesSameLengthsAndAnotherSecondOthers) {
  wiktor twice;
  ScriptedConsole console(randomRequest(50, 0, 1000) + randomRequest(50, 0, 1000));
  runTarnel(console, twice, secondA);
  ASSERT_EQ(twice.vectorCount, 100);
  std::vector<int> all = lengthsOf(twice);
  EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + 50),
            std::vector<int>(all.begin() + 50, all.end()));

  wiktor later;
  ScriptedConsole laterConsole(randomRequest(50, 0, 1000));
  runTarnel(laterConsole, later, secondB);
  EXPECT_NE(lengthsOf(later), std::vector<int>(all.begin(), all.begin() + 50));
}

struct RequestCase {
  const char* name;
  int existingVectors;  // added before the request, each of existingLength
  int existingLength;
  int count;
  int minimum;
  int maximum;
  MemoryCeiling memory;
  const char* refusal;  // "" when the request is carried out
};

class RandomDialogRequests : public testing::TestWithParam<RequestCase> {};

// The dialog's text after its last prompt, up to the next menu, is either
// its refusal (no line end) or the listing of the table it left.
TEST_P(RandomDialogRequests, RefuseOrCreateAndList) {
  const RequestCase& c = GetParam();
  wiktor table;
  for (int k = 0; k < c.existingVectors; ++k) {
    ASSERT_EQ(table.add(c.existingLength), 0);
  }
  const std::vector<int> lengthsBefore = lengthsOf(table);
  ScriptedConsole console(randomRequest(c.count, c.minimum, c.maximum));
  runTarnel(console, table, secondA, c.memory);
  const std::string reply = replyAfter(console.output(), "Maksymalny rozmiar : ");
  if (*c.refusal != '\0') {
    EXPECT_EQ(reply, c.refusal);
    EXPECT_EQ(lengthsOf(table), lengthsBefore);
  } else {
    std::string listing;
    showInto(table, listing);
    EXPECT_EQ(reply, listing);
    EXPECT_EQ(table.vectorCount, c.existingVectors + std::max(c.count, 0));
  }
}

constexpr char kNegative[] = "Blad danych! (ujemny wspolczynnik)";
constexpr char kNoMemory[] = "Blad danych! (za malo pamieci)";

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDialogRequests,
    testing::Values(
        RequestCase{"ZeroCountWithAnyBounds", 0, 0, 0, 1, 2000, oneMebibyte, ""},
        RequestCase{"NegativeCountListsTheTable", 3, 2, -5, 1, 1'000'000'000, oneMebibyte, ""},
        RequestCase{"MaximumOfFiveThousand", 0, 0, 3, 4999, 5000, unlimitedMemory, ""},
        RequestCase{"HundredThousandVectors", 2, 1, 100'000, 0, 3, unlimitedMemory, ""},
        RequestCase{"NegativeMinimumBeforeMemory", 0, 0, 2'000'000'000, -1, 5, oneMebibyte,
                    kNegative},
        RequestCase{"MinimumAboveMaximumEvenForNoVectors", 0, 0, 0, 6, 5, unlimitedMemory,
                    kNegative},
        RequestCase{"TwoBillionEmptyVectors", 0, 0, 2'000'000'000, 0, 0, sixtyFourGibibytes,
                    kNoMemory},
        RequestCase{"CountPastTheLargestVectorNumber", 1, 0, INT32_MAX, 0, 0, unlimitedMemory,
                    kNoMemory},
        RequestCase{"LongVectorsPastTheCeiling", 0, 0, 10, 100'000, 100'000, oneMebibyte,
                    kNoMemory},
        RequestCase{"FitsOnAnEmptyTable", 0, 0, 1, 10'000, 10'000, oneMebibyte, ""},
        RequestCase{"SameRequestBesideAPresentTable", 25, 10'000, 1, 10'000, 10'000, oneMebibyte,
                    kNoMemory},
        // At the edge of 1 MiB, one vector of 87364 elements fits (three
        // copies of the table at the rebuild's peak) and one of 87365 does not. The worst case is
        // maximum - 1, which the lengths never pass, unless the maximum equals the minimum.
        RequestCase{"MaximumItselfNeverCounted", 0, 0, 1, 0, 87'365, oneMebibyte, ""},
        RequestCase{"MaximumCountedWhenEqualToMinimum", 0, 0, 1, 87'365, 87'365, oneMebibyte,
                    kNoMemory},
        RequestCase{"LongestThatFits", 0, 0, 1, 87'364, 87'364, oneMebibyte, ""},
        // Each new vector costs its slot in each of the three copies (32
        // bytes there) and its drawn length (4 bytes) beside its elements:
        // 100 bytes for an empty one, 220 for one of 10 elements. At 1 MiB
        // the edges fall between 10484 and 10485 empty vectors and between
        // 4765 and 4766 of 10 elements, so a cost counted a few bytes short
        // per vector lets the larger count in.
        RequestCase{"MostEmptyVectorsThatFit", 0, 0, 10'484, 0, 0, oneMebibyte, ""},
        RequestCase{"OneEmptyVectorTooMany", 0, 0, 10'485, 0, 0, oneMebibyte, kNoMemory},
        RequestCase{"MostShortVectorsThatFit", 0, 0, 4'765, 10, 10, oneMebibyte, ""},
        RequestCase{"OneShortVectorTooMany", 0, 0, 4'766, 10, 10, oneMebibyte, kNoMemory}),
    [](const testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

}  // namespace

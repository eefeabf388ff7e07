// The random dialog's lengths and its limits, run in-process on a table the
// test prepares, with a time source the test sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_loop.h"
#include "scripted_console.h"
#include "wiktor.h"

namespace {

// The two time sources return constants one second apart, so a run does not depend on the real
// clock.
std::time_t secondA() {
  return 1'700'000'000;
}
std::time_t secondB() {
  return 1'700'000'001;
}

// randomRequest(300, 4, 9) gives "l300\n4\n9\nx": the three answers each on a line, then x for the
// pause. It has no key to leave the menu, so a run ends when the keys run out, and requests can be
// joined.
std::string randomRequest(int count, int minimum, int maximum) {
  return "l" + std::to_string(count) + "\n" + std::to_string(minimum) + "\n" +
         std::to_string(maximum) + "\nx";
}

// The slots read are 1 to vectorCount, so the first vector's length is table.sizes[1]. A from
// above vectorCount gives an empty result.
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
  // Indexed by the length itself, so the range checks in the loop must stop the test before an
  // index outside 0 to 9 is used.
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

// Both requests of the first run see the same second, so the second batch of 50 must repeat the
// first: the draw has to start afresh from the time on each request, not carry on. The wide range
// up to 1000 makes a chance match between different seconds very unlikely.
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

struct LimitCase {
  const char* name;
  int existingVectors;  // added before the request, each of existingLength
  int existingLength;
  int count;
  int minimum;
  int maximum;
  const char* refusal;  // "" when the request is accepted
};

class RandomDialogLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(RandomDialogLimits, RefuseBeforeCreatingAnything) {
  const LimitCase& c = GetParam();
  wiktor table;
  for (int k = 0; k < c.existingVectors; ++k) {
    ASSERT_EQ(table.add(c.existingLength), 0);
  }
  ScriptedConsole console(randomRequest(c.count, c.minimum, c.maximum));
  runTarnel(console, table, secondA);
  const std::string& screen = console.output();
  const std::string lastPrompt = "Maksymalny rozmiar : ";
  std::size_t after = screen.find(lastPrompt);
  ASSERT_NE(after, std::string::npos);
  after += lastPrompt.size();
  if (*c.refusal != '\0') {
    EXPECT_EQ(screen.substr(after, std::string(c.refusal).size() + 1), std::string(c.refusal) + "O")
        << "the refusal has no line end; the next menu follows it";
    EXPECT_EQ(table.vectorCount, c.existingVectors);
  } else {
    EXPECT_EQ(table.vectorCount, c.existingVectors + std::max(c.count, 0));
  }
}

// Pairs of cases reach a limit and then pass it by one vector: 500 and 501 requested; 4600 + 400 =
// 5000 and 4600 + 401 = 5001 in the table; 100 * 1000 + 400 * 1000 = 500000 elements and, with
// 401, 501000. Counts of 400 and 401 stay below the 500 per request, so those refusals must come
// from the table's totals. Equal minimum and maximum are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, RandomDialogLimits,
    testing::Values(
        LimitCase{"HundredOfLengthThousandAccepted", 0, 0, 100, 1000, 1000, ""},
        LimitCase{"FiveHundredOfLengthThousandAccepted", 0, 0, 500, 0, 1000, ""},
        LimitCase{"CountAboveFiveHundred", 0, 0, 501, 1, 1, "Blad danych! (za duzo wektorow)"},
        LimitCase{"MaximumAboveThousand", 0, 0, 1, 1, 1001, "Blad danych! (za duzy rozmiar)"},
        LimitCase{"NegativeMinimum", 0, 0, 1, -1, 5, "Blad danych! (ujemny wspolczynnik)"},
        LimitCase{"MinimumAboveMaximum", 0, 0, 1, 6, 5, "Blad danych! (ujemny wspolczynnik)"},
        LimitCase{"TableWouldPassFiveThousandVectors", 4600, 0, 401, 0, 0,
                  "Blad danych! (za duzo wektorow)"},
        LimitCase{"TableReachesFiveThousandVectors", 4600, 0, 400, 0, 0, ""},
        LimitCase{"TableWouldPassHalfAMillionElements", 100, 1000, 401, 1000, 1000,
                  "Blad danych! (za duzo elementow)"},
        LimitCase{"TableReachesHalfAMillionElements", 100, 1000, 400, 1000, 1000, ""},
        LimitCase{"NoVectorsRequestedOnAFullTable", 5000, 0, 0, 0, 0, ""}),
    [](const testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

}  // namespace

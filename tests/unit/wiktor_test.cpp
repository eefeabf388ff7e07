// The vector table: construction, listing, the four shape changes with their
// refusals, and that a failed allocation in a rebuild changes nothing.
#include "wiktor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "string_room.h"
#include "support/counting_allocator.h"
#include "support/table_contents.h"

using testsupport::allocationsBeforeFailure;
using testsupport::liveAllocations;

namespace {

// Drives the vector table through its operations and compares return codes, listings and contents
// with literal expectations. Shape changes run as table cases that pair starting contents with one
// operation and the contents it must leave. The failure tests share one global allocation budget:
// a guard object sets it around a single operation and lifts it before the checks, which allocate
// too. Batch appending has no listed results of its own; a second table built with one add per
// length serves as the reference. Most tests end by checking that the sentinel is in place and the
// scratch fields are empty.
std::vector<int32_t> countingUp(int32_t from, int32_t length) {
  std::vector<int32_t> values(static_cast<std::size_t>(length));
  for (int32_t i = 0; i < length; ++i) {
    // Plain int addition with no wrapping, so from + length - 1 must stay within int32_t; counting
    // 250,000 values from 0 ends at 249,999.
    values[static_cast<std::size_t>(i)] = from + i;
  }
  return values;
}

TEST(WiktorTest, NewTableHoldsOnlyTheSentinel) {
  const wiktor table;
  EXPECT_EQ(table.vectorCount, 0);
  expectSentinelAndEmptyScratch(table);
}

TEST(WiktorTest, ShowAppendsEmptyTableLineAndReturnsOne) {
  const wiktor table;
  // The text already in the string shows that the listing is appended: a version that assigned to
  // it would lose this line.
  std::string out = "before\n";
  EXPECT_EQ(showInto(table, out), 1);
  EXPECT_EQ(out, "before\nBrak zdefiniowanych wektorow!\n");
}

TEST(WiktorTest, ShowAppendsOneLinePerVector) {
  wiktor table;
  // The last vector takes values from both sides of several changes in digit count, such as 99 and
  // 100 or 9999999 and 10000000, and the third holds both ends of the int range. The empty vector
  // must still get its line, with the space after the colon.
  fill(table, {{10, 11, 12},
               {},
               {-5, INT_MAX, INT_MIN},
               {0},
               {9, 99, 100, 999, 1000, 9999, 10000, 9999999, 10000000, 99999999, 100000000,
                -99999999, -100000000}});
  std::string out = "before\n";
  EXPECT_EQ(showInto(table, out), 0);
  EXPECT_EQ(out,
            "before\n"
            "wektor 1: [10] [11] [12] \n"
            "wektor 2: \n"
            "wektor 3: [-5] [2147483647] [-2147483648] \n"
            "wektor 4: [0] \n"
            "wektor 5: [9] [99] [100] [999] [1000] [9999] [10000] [9999999] [10000000] [99999999] "
            "[100000000] [-99999999] [-100000000] \n");
}

TEST(WiktorTest, ShowWritesMultiDigitVectorNumbers) {
  wiktor table;
  // Each new vector is seeded with ten times its number, so the single element of vector k is 10k;
  // numbers 10 to 12 bring in the second digit.
  for (int k = 1; k <= 12; ++k) {
    ASSERT_EQ(table.add(1), 0);
  }
  std::string expected;
  for (int k = 1; k <= 12; ++k) {
    expected += "wektor " + std::to_string(k) + ": [" + std::to_string(10 * k) + "] \n";
  }
  std::string out;
  EXPECT_EQ(showInto(table, out), 0);
  EXPECT_EQ(out, expected);
}

TEST(WiktorTest, ShowWritesTheListingInBoundedRooms) {
  // Widest numbers, so that a line needs many rooms.
  wiktor table;
  // INT_MIN takes 11 characters, 14 with its brackets and space, so each line comes to 14,000
  // characters plus the prefix and the newline.
  fill(table, Contents(3, std::vector<int32_t>(1000, INT_MIN)));
  std::string expected;
  for (int k = 1; k <= 3; ++k) {
    expected += "wektor " + std::to_string(k) + ": ";
    for (int i = 0; i < 1000; ++i) {
      expected += "[-2147483648] ";
    }
    expected += "\n";
  }
  StringRoom room;  // hands out no more than asked for
  EXPECT_EQ(table.show(room), 0);
  EXPECT_EQ(room.text(), expected);
  // At least one request per element on average. A listing that asked for a whole line at once
  // would make only a handful of requests, each far larger than a single number needs.
  EXPECT_GE(room.requests(), 3 * 1000);
  EXPECT_LE(room.largestRequest(), kMaxRoomRequest);
}

TEST(WiktorTest, AddSeedsFromTheNumberAtCreationNotAfterRenumbering) {
  wiktor table;
  ASSERT_EQ(table.add(3), 0);
  ASSERT_EQ(table.add(2), 0);
  ASSERT_EQ(table.remove(1), 0);
  ASSERT_EQ(table.add(1), 0);
  // The first add gives 10, 11, 12 and the second 20, 21. Removing vector 1 renumbers the second
  // to 1 but leaves its values alone, so the next vector is again number 2 and starts at 20 as
  // well.
  EXPECT_EQ(contentsOf(table), (Contents{{20, 21}, {20}}));
  expectSentinelAndEmptyScratch(table);
}

// A TableCase holds, in order, its name, the starting contents, the operation, the result expected
// from it and the contents expected afterwards. A refused case lists no contents for afterwards.
class WiktorShapeTest : public testing::TestWithParam<TableCase> {};

TEST_P(WiktorShapeTest, ChangesTheTableAsExpected) {
  expectCaseHolds(GetParam());
}

// The lengths 2, 3 and 1 differ and no value repeats, so a vector that ends up under the wrong
// number or loses an element shows in the comparison.
const Contents kThree = {{1, 2}, {3, 4, 5}, {6}};
// The parentheses matter: they make eleven empty vectors, so that the next add creates number 12.
const Contents kElevenEmpty(11);

// Vector 12 is seeded with 10 * 12 = 120, and its second element is one more.
Contents elevenEmptyAndTwelfth() {
  Contents after(11);
  after.push_back({120, 121});
  return after;
}

// Valid numbers for a table of three are 1 to 3, so the refusals try both neighbours, 0 and 4, as
// well as -1. A lengthened vector continues from its last element: 5, 9 becomes 5, 9, 10, 11, 12,
// and INT_MAX is followed by INT_MIN.
INSTANTIATE_TEST_SUITE_P(
    Operations, WiktorShapeTest,
    testing::Values(
        TableCase{"AddToEmptyTable", {}, [](wiktor& t) { return t.add(3); }, 0, {{10, 11, 12}}},
        TableCase{"AddSecond",
                  {{10, 11, 12}},
                  [](wiktor& t) { return t.add(2); },
                  0,
                  {{10, 11, 12}, {20, 21}}},
        TableCase{"AddEmptyVector", {{1}}, [](wiktor& t) { return t.add(0); }, 0, {{1}, {}}},
        TableCase{"AddThird",
                  {{}, {}},
                  [](wiktor& t) { return t.add(4); },
                  0,
                  {{}, {}, {30, 31, 32, 33}}},
        TableCase{"AddTwelfth", kElevenEmpty, [](wiktor& t) { return t.add(2); }, 0,
                  elevenEmptyAndTwelfth()},
        refused("AddNegativeLength", kThree, [](wiktor& t) { return t.add(-1); }),
        TableCase{
            "ClearMiddle", kThree, [](wiktor& t) { return t.clear(2); }, 0, {{1, 2}, {}, {6}}},
        TableCase{"ClearEmptyVector", {{}}, [](wiktor& t) { return t.clear(1); }, 0, {{}}},
        refused("ClearZero", kThree, [](wiktor& t) { return t.clear(0); }),
        refused("ClearNegative", kThree, [](wiktor& t) { return t.clear(-1); }),
        refused("ClearPastLast", kThree, [](wiktor& t) { return t.clear(4); }),
        refused("ClearOnEmptyTable", {}, [](wiktor& t) { return t.clear(1); }),
        TableCase{"RemoveFirst",
                  {{10, 11, 12}, {20, 21}},
                  [](wiktor& t) { return t.remove(1); },
                  0,
                  {{20, 21}}},
        TableCase{"RemoveMiddle", kThree, [](wiktor& t) { return t.remove(2); }, 0, {{1, 2}, {6}}},
        TableCase{
            "RemoveLast", kThree, [](wiktor& t) { return t.remove(3); }, 0, {{1, 2}, {3, 4, 5}}},
        TableCase{"RemoveOnly", {{5}}, [](wiktor& t) { return t.remove(1); }, 0, {}},
        refused("RemoveZero", kThree, [](wiktor& t) { return t.remove(0); }),
        refused("RemoveNegative", kThree, [](wiktor& t) { return t.remove(-1); }),
        refused("RemovePastLast", kThree, [](wiktor& t) { return t.remove(4); }),
        TableCase{"ResizeLengthens",
                  {{5, 9}},
                  [](wiktor& t) { return t.resize(1, 5); },
                  0,
                  {{5, 9, 10, 11, 12}}},
        TableCase{
            "ResizeShortens", {{10, 11, 12}}, [](wiktor& t) { return t.resize(1, 1); }, 0, {{10}}},
        TableCase{
            "ResizeSameLength", {{7, -3}}, [](wiktor& t) { return t.resize(1, 2); }, 0, {{7, -3}}},
        TableCase{
            "ResizeToZero", {{1, 2}, {3}}, [](wiktor& t) { return t.resize(1, 0); }, 0, {{}, {3}}},
        TableCase{"ResizeEmptyStartsAtZero",
                  {{}},
                  [](wiktor& t) { return t.resize(1, 3); },
                  0,
                  {{0, 1, 2}}},
        TableCase{"ResizeWrapsPastIntMax",
                  {{INT_MAX}},
                  [](wiktor& t) { return t.resize(1, 3); },
                  0,
                  {{INT_MAX, INT_MIN, INT_MIN + 1}}},
        TableCase{"ResizeMiddleKeepsOthers",
                  kThree,
                  [](wiktor& t) { return t.resize(2, 5); },
                  0,
                  {{1, 2}, {3, 4, 5, 6, 7}, {6}}},
        refused("ResizeZero", kThree, [](wiktor& t) { return t.resize(0, 1); }),
        refused("ResizeNegative", kThree, [](wiktor& t) { return t.resize(-1, 1); }),
        refused("ResizePastLast", kThree, [](wiktor& t) { return t.resize(4, 1); }),
        refused("ResizeNegativeLength", kThree, [](wiktor& t) { return t.resize(1, -1); }),
        refused("ResizeToIntMin", kThree, [](wiktor& t) { return t.resize(1, INT_MIN); })),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// No fixed largest length: memory is the one limit, checked by the dialog. A
// test of its own, not a case of the table above: the cases are built in every
// run of the program, also when one test runs alone, and this one's
// quarter-million numbers are copied with each.
TEST(WiktorTest, ResizePastAHundredThousand) {
  // An empty vector has no last element to continue from, so the new values run from 0 to 249,999.
  expectCaseHolds(TableCase{"ResizePastAHundredThousand",
                            {{}},
                            [](wiktor& t) { return t.resize(1, 250'000); },
                            0,
                            {countingUp(0, 250'000)}});
}

// --- failed allocations ------------------------------------------------------

class AllocationFailure {
 public:
  // Sets a counter shared by the whole program, so two of these must not be alive at once: the
  // inner one's end would lift the outer one's limit too.
  explicit AllocationFailure(long long allowed) { allocationsBeforeFailure = allowed; }
  // A copy would lift the limit when destroyed, while the original was still meant to hold it.
  AllocationFailure(const AllocationFailure&) = delete;
  AllocationFailure& operator=(const AllocationFailure&) = delete;
  // Runs on every way out of the scope, also when an exception passes through, so a limit cannot
  // reach into later checks or tests.
  ~AllocationFailure() { allocationsBeforeFailure = -1; }
};

// The operation must return 0 on the test's starting table once it has memory enough; an operation
// the table refuses would fail the test.
struct FailureCase {
  std::string name;
  std::function<int(wiktor&)> operation;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const FailureCase& failureCase, std::ostream* os) {
  *os << failureCase.name;
}

class WiktorAllocationFailureTest : public testing::TestWithParam<FailureCase> {};

// Repeats the operation on a fresh table with 0, 1, 2, ... allocations allowed until it completes,
// so that each of its allocations is the failing one once. An operation that makes three
// allocations throws in the runs with 0, 1 and 2 and ends the loop in the run with 3.
TEST_P(WiktorAllocationFailureTest, LeavesTheTableUnchangedAndLeaksNothing) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "needs the counting operator new, which the address sanitizer replaces";
#endif
  // The operations refer to these vectors by number, 1 to 3, so a change here must keep all of
  // them valid.
  const Contents before = {{10, 11, 12}, {}, {-1, -2}};
  int failures = 0;
  for (long long allowed = 0;; ++allowed) {
    // Stops a loop that would otherwise never end. A new case that needs 100 or more allocations
    // would also stop here and call for a higher bound.
    ASSERT_LT(allowed, 100) << "the operation never completed";
    wiktor table;
    fill(table, before);
    // Taken after the table is filled, so the table's own memory is in both counts and only the
    // operation can make a difference.
    const long long liveBefore = liveAllocations;
    bool threw = false;
    {
      // Lives only in this inner block: the checks below build vectors and messages, and would run
      // out of memory themselves if the limit still held.
      const AllocationFailure failure(allowed);
      try {
        // A throw leaves before the comparison, so the result is compared only in the run that
        // completes.
        EXPECT_EQ(GetParam().operation(table), 0);
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    }
    if (!threw) {
      break;
    }
    ++failures;
    // Equality works both ways: a higher count means that the interrupted operation kept memory, a
    // lower one that it released something of the table's.
    EXPECT_EQ(liveAllocations, liveBefore) << "after " << allowed << " allocations";
    EXPECT_EQ(contentsOf(table), before) << "after " << allowed << " allocations";
    expectSentinelAndEmptyScratch(table);
  }
  // Without this, an operation that never allocates, or a limit that has no effect, would complete
  // in the first run and pass with nothing tested.
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, WiktorAllocationFailureTest,
    testing::Values(FailureCase{"Add", [](wiktor& t) { return t.add(4); }},
                    FailureCase{"Clear", [](wiktor& t) { return t.clear(1); }},
                    FailureCase{"Remove", [](wiktor& t) { return t.remove(2); }},
                    FailureCase{"ResizeLonger", [](wiktor& t) { return t.resize(3, 6); }},
                    FailureCase{"SumIntoNewVector", [](wiktor& t) { return t.sum(1, 3, true); }},
                    FailureCase{"AddManyOne",
                                [](wiktor& t) {
                                  // This vector is allocated under the limit as well, so the run
                                  // with no allocation allowed throws here, and addMany is first
                                  // reached in a later run.
                                  const std::vector<int32_t> lengths{2};
                                  return t.addMany(lengths);
                                }},
                    FailureCase{"AddManySeveral",
                                [](wiktor& t) {
                                  const std::vector<int32_t> lengths{0, 3, 1, 0, 2};
                                  return t.addMany(lengths);
                                }}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// --- appending several vectors in one rebuild ---------------------------------

struct AddManyCase {
  std::string name;
  Contents before;
  // Must hold no negative length, since the test requires every single add to succeed.
  std::vector<int32_t> lengths;
};

void PrintTo(const AddManyCase& addManyCase, std::ostream* os) {
  *os << addManyCase.name;
}

class WiktorAddManyTest : public testing::TestWithParam<AddManyCase> {};

// Starting from one vector, the lengths 0, 5, 0, 0, 2 become numbers 2 to 6: the five elements
// start at 30 and the last two are 60 and 61. Empty vectors use up a number too, so a batch that
// skipped them when seeding would differ from the reference.
TEST_P(WiktorAddManyTest, GivesTheTableThatOneAddPerLengthGives) {
  const AddManyCase& c = GetParam();
  wiktor oneByOne;
  fill(oneByOne, c.before);
  for (int32_t length : c.lengths) {
    ASSERT_EQ(oneByOne.add(length), 0);
  }
  wiktor batch;
  fill(batch, c.before);
  ASSERT_EQ(batch.addMany(c.lengths), 0);

  EXPECT_EQ(batch.vectorCount, oneByOne.vectorCount);
  EXPECT_EQ(contentsOf(batch), contentsOf(oneByOne));
  expectSentinelAndEmptyScratch(batch);
}

// Nine vectors and 95 more make 104, so the last case seeds from 100 for vector 10 up to 1040 for
// vector 104.
INSTANTIATE_TEST_SUITE_P(
    Tables, WiktorAddManyTest,
    testing::Values(AddManyCase{"NothingOnEmptyTable", {}, {}},
                    AddManyCase{"NothingOnThree", {{1, 2}, {}, {3}}, {}},
                    AddManyCase{"OneOnEmptyTable", {}, {3}},
                    AddManyCase{"OneOnThree", {{1, 2}, {}, {3}}, {4}},
                    AddManyCase{"SeveralWithEmptyOnes", {{7}}, {0, 5, 0, 0, 2}},
                    // Vector numbers of two and three digits seed 100, 1000, ...
                    AddManyCase{"PastNumberTwelve",
                                {{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}},
                                std::vector<int32_t>(95, 3)}),
    [](const testing::TestParamInfo<AddManyCase>& info) { return info.param.name; });

TEST(WiktorAddManyRefusal, NegativeLengthChangesNothing) {
  wiktor table;
  fill(table, {{1, 2}, {}});
  // The negative length stands between valid ones: a batch that appended as it went would have
  // added the vector of 3 before refusing.
  const std::vector<int32_t> lengths{3, -1, 2};
  EXPECT_EQ(table.addMany(lengths), 1);
  EXPECT_EQ(contentsOf(table), (Contents{{1, 2}, {}}));
  expectSentinelAndEmptyScratch(table);
}

TEST(WiktorAddManyRefusal, CountPastIntMaxChangesNothing) {
  wiktor table;
  fill(table, {{1, 2}});
  // Only the count is looked at: a table claiming the largest count takes
  // no vector more, and is given back its true count afterwards.
  table.vectorCount = INT32_MAX;
  const std::vector<int32_t> lengths{1};
  // One vector more would make the count INT32_MAX + 1, which a signed 32-bit value cannot hold,
  // so a single length is enough for the refusal.
  EXPECT_EQ(table.addMany(lengths), 1);
  EXPECT_EQ(table.vectorCount, INT32_MAX);
  table.vectorCount = 1;
  EXPECT_EQ(contentsOf(table), (Contents{{1, 2}}));
  expectSentinelAndEmptyScratch(table);
}

TEST(WiktorAllocationTest, AppendingNoVectorsAllocatesNothing) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "needs the counting operator new to make allocations fail";
#endif
  // A random request for no vectors must not rebuild the table, so it cannot
  // run out of memory either.
  wiktor table;
  fill(table, {{1, 2}, {}});
  {
    // With nothing allowed, a single allocation in addMany would throw out of the test and fail
    // it.
    const AllocationFailure failAtOnce(0);
    EXPECT_EQ(table.addMany({}), 0);
  }
  EXPECT_EQ(contentsOf(table), (Contents{{1, 2}, {}}));
  expectSentinelAndEmptyScratch(table);
}

TEST(WiktorAllocationTest, DestroyingTheTableReleasesEverything) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "needs the counting operator new; the leak sanitizer covers this build";
#endif
  // Taken before the table exists, so that whatever its constructor allocates has to be released
  // as well.
  const long long liveBefore = liveAllocations;
  {
    wiktor table;
    ASSERT_EQ(table.add(3), 0);
    ASSERT_EQ(table.add(0), 0);
    ASSERT_EQ(table.add(2), 0);
    // The vectors have lengths 3, 0 and 2 at this point. The second grows to 0, 1, 2, 3, the first
    // is emptied and the third removed; the difference takes the length of its first operand, so
    // it appends an empty vector. Memory is thus replaced, dropped and added before the table is
    // destroyed.
    ASSERT_EQ(table.resize(2, 4), 0);
    ASSERT_EQ(table.clear(1), 0);
    ASSERT_EQ(table.remove(3), 0);
    ASSERT_EQ(table.difference(1, 2, true), 0);
  }
  EXPECT_EQ(liveAllocations, liveBefore);
}

}  // namespace

// Arithmetic on the vector table: scale, sum and difference in place and into
// a new vector, the single-precision scalar product, and their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/table_contents.h"
#include "wiktor.h"

namespace {

// Takes its cases from the two suites below. A TableCase gives a name, the starting vectors, the
// operation as a lambda, the return value expected of it and the vectors expected afterwards, so a
// new case needs no new test body.
class WiktorArithmeticTest : public testing::TestWithParam<TableCase> {};

TEST_P(WiktorArithmeticTest, ChangesTheTableAsExpected) {
  expectCaseHolds(GetParam());
}

// The lengths differ on purpose, 3 and 2: swapping the operands of a sum or difference then shows
// which of them sets the length of the result.
const Contents kTwo = {{10, 11, 12}, {20, 21}};

// Factors are applied modulo 2^32. In Wraps, 2^30 * 2 = 2^31 becomes INT_MIN, INT_MIN * 2 = -2^32
// becomes 0 and INT_MAX * 2 = 2^32 - 2 becomes -2. Negating INT_MIN gives 2^31, which wraps back
// to INT_MIN. An empty vector is a valid target and returns 0. Vector numbers start at 1, so with
// two vectors 0, -1 and 3 are the refused ones.
INSTANTIATE_TEST_SUITE_P(
    Scale, WiktorArithmeticTest,
    testing::Values(
        TableCase{
            "ByThree", {{10, 11, 12}}, [](wiktor& t) { return t.scale(1, 3); }, 0, {{30, 33, 36}}},
        TableCase{
            "ByZero", {{10, 11, 12}}, [](wiktor& t) { return t.scale(1, 0); }, 0, {{0, 0, 0}}},
        TableCase{"ByMinusOne",
                  {{10, 11, 12}},
                  [](wiktor& t) { return t.scale(1, -1); },
                  0,
                  {{-10, -11, -12}}},
        TableCase{"Wraps",
                  {{1 << 30, INT_MIN, INT_MAX}},
                  [](wiktor& t) { return t.scale(1, 2); },
                  0,
                  {{INT_MIN, 0, -2}}},
        TableCase{"MinusIntMinStaysIntMin",
                  {{INT_MIN}},
                  [](wiktor& t) { return t.scale(1, -1); },
                  0,
                  {{INT_MIN}}},
        TableCase{"EmptyVector", {{}}, [](wiktor& t) { return t.scale(1, 7); }, 0, {{}}},
        TableCase{"OnlyItsVector",
                  kTwo,
                  [](wiktor& t) { return t.scale(2, 5); },
                  0,
                  {{10, 11, 12}, {100, 105}}},
        refused("Zero", kTwo, [](wiktor& t) { return t.scale(0, 2); }),
        refused("Negative", kTwo, [](wiktor& t) { return t.scale(-1, 2); }),
        refused("PastLast", kTwo, [](wiktor& t) { return t.scale(3, 2); })),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// The result has the length of the first operand: the common part is combined and the rest of the
// first is kept, so {10, 11, 12} + {20, 21} gives {30, 32, 12}, and the other way round {30, 32}.
// With true as the last argument the result is appended as a new last vector and both operands
// stay as they were; with false it replaces the first. An empty first operand still appends an
// empty vector. Overflow wraps: INT_MIN - 1 is INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    SumAndDifference, WiktorArithmeticTest,
    testing::Values(TableCase{"SumLongerIntoShorterInPlace",
                              kTwo,
                              [](wiktor& t) { return t.sum(1, 2, false); },
                              0,
                              {{30, 32, 12}, {20, 21}}},
                    TableCase{"SumShorterFirstInPlace",
                              kTwo,
                              [](wiktor& t) { return t.sum(2, 1, false); },
                              0,
                              {{10, 11, 12}, {30, 32}}},
                    TableCase{"SumIntoNewVectorCopiesFirstTail",
                              kTwo,
                              [](wiktor& t) { return t.sum(1, 2, true); },
                              0,
                              {{10, 11, 12}, {20, 21}, {30, 32, 12}}},
                    TableCase{"SumIntoNewVectorHasFirstLength",
                              kTwo,
                              [](wiktor& t) { return t.sum(2, 1, true); },
                              0,
                              {{10, 11, 12}, {20, 21}, {30, 32}}},
                    TableCase{"DifferenceInPlace",
                              kTwo,
                              [](wiktor& t) { return t.difference(1, 2, false); },
                              0,
                              {{-10, -10, 12}, {20, 21}}},
                    TableCase{"DifferenceIntoNewVector",
                              kTwo,
                              [](wiktor& t) { return t.difference(1, 2, true); },
                              0,
                              {{10, 11, 12}, {20, 21}, {-10, -10, 12}}},
                    TableCase{"DifferenceShorterFirstInPlace",
                              kTwo,
                              [](wiktor& t) { return t.difference(2, 1, false); },
                              0,
                              {{10, 11, 12}, {10, 10}}},
                    TableCase{"DifferenceShorterFirstIntoNewVector",
                              kTwo,
                              [](wiktor& t) { return t.difference(2, 1, true); },
                              0,
                              {{10, 11, 12}, {20, 21}, {10, 10}}},
                    TableCase{"DifferenceWithItselfInPlace",
                              kTwo,
                              [](wiktor& t) { return t.difference(1, 1, false); },
                              0,
                              {{0, 0, 0}, {20, 21}}},
                    TableCase{"SumWithItselfInPlace",
                              kTwo,
                              [](wiktor& t) { return t.sum(1, 1, false); },
                              0,
                              {{20, 22, 24}, {20, 21}}},
                    TableCase{"SumWithItselfIntoNewVector",
                              kTwo,
                              [](wiktor& t) { return t.sum(1, 1, true); },
                              0,
                              {{10, 11, 12}, {20, 21}, {20, 22, 24}}},
                    TableCase{"SumEmptyFirstIntoNewVector",
                              {{}, {1, 2}},
                              [](wiktor& t) { return t.sum(1, 2, true); },
                              0,
                              {{}, {1, 2}, {}}},
                    TableCase{"DifferenceEmptyFirstIntoNewVector",
                              {{}, {1, 2}},
                              [](wiktor& t) { return t.difference(1, 2, true); },
                              0,
                              {{}, {1, 2}, {}}},
                    TableCase{"SumWraps",
                              {{INT_MAX, INT_MIN}, {1, -1}},
                              [](wiktor& t) { return t.sum(1, 2, false); },
                              0,
                              {{INT_MIN, INT_MAX}, {1, -1}}},
                    TableCase{"DifferenceWraps",
                              {{INT_MIN, INT_MAX}, {1, -1}},
                              [](wiktor& t) { return t.difference(1, 2, true); },
                              0,
                              {{INT_MIN, INT_MAX}, {1, -1}, {INT_MAX, INT_MIN}}},
                    refused("SumFirstZero", kTwo, [](wiktor& t) { return t.sum(0, 1, false); }),
                    refused("SumSecondZero", kTwo, [](wiktor& t) { return t.sum(1, 0, true); }),
                    refused("SumFirstNegative", kTwo, [](wiktor& t) { return t.sum(-1, 1, true); }),
                    refused("SumFirstPastLast", kTwo, [](wiktor& t) { return t.sum(3, 1, false); }),
                    refused("SumSecondPastLast", kTwo, [](wiktor& t) { return t.sum(1, 3, true); }),
                    refused("DifferenceFirstZero", kTwo,
                            [](wiktor& t) { return t.difference(0, 1, true); }),
                    refused("DifferenceSecondNegative", kTwo,
                            [](wiktor& t) { return t.difference(1, -1, false); }),
                    refused("DifferenceSecondPastLast", kTwo,
                            [](wiktor& t) { return t.difference(2, 3, true); }),
                    refused("SumOnEmptyTable", {}, [](wiktor& t) { return t.sum(1, 1, true); })),
    [](const testing::TestParamInfo<TableCase>& info) { return info.param.name; });

// --- scalar product -----------------------------------------------------------

struct DotCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and hold only
  // letters, digits and underscores.
  std::string name;
  // Vector 1 of the table.
  std::vector<int32_t> first;
  // Vector 2; it needs the length of the first, since dot throws when the lengths differ.
  std::vector<int32_t> second;
  // An int although the running total is a float, so it has to be the total after rounding and
  // after saturation to the int range.
  int expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const DotCase& dotCase, std::ostream* os) {
  *os << dotCase.name;
}

// The parameterised tests register as Products/WiktorDotTest and the plain ones further down as
// WiktorDotTest, so a filter needs a leading wildcard to run both.
class WiktorDotTest : public testing::TestWithParam<DotCase> {};

// Besides the value, this checks that computing a product leaves the table as it was.
TEST_P(WiktorDotTest, ComputesTheSinglePrecisionProduct) {
  const DotCase& dotCase = GetParam();
  wiktor table;
  // Kept as a separate copy so that the contents after the call can be compared with it.
  const Contents before = {dotCase.first, dotCase.second};
  fill(table, before);
  EXPECT_EQ(table.dot(1, 2), dotCase.expected);
  EXPECT_EQ(contentsOf(table), before);
  expectSentinelAndEmptyScratch(table);
}

// Products wrap modulo 2^32 before they are added, while the total does not wrap but saturates.
// 65536 * 65536 = 2^32 therefore counts as 0, and 65536 * 32768 = 2^31 counts as -2^31, which is
// INT_MIN exactly. Two products of 2^30 total 2^31, one past INT_MAX, and give INT_MAX; two of
// -2^31 total -2^32 and give INT_MIN.
INSTANTIATE_TEST_SUITE_P(
    Products, WiktorDotTest,
    testing::Values(
        DotCase{"Small", {10, 11, 12}, {1, 2, 3}, 68}, DotCase{"Empty", {}, {}, 0},
        DotCase{"Negative", {-3, 4}, {5, 6}, 9},
        // 16785409 lies halfway between two floats; the tie goes to even.
        DotCase{"TieRoundsToEven", {4097}, {4097}, 16785408},
        // Each 1 added to 2^24 is a tie that rounds back down.
        DotCase{"SmallAddendsLost", {16777216, 1, 1}, {1, 1, 1}, 16777216},
        // 2^24 + 1 is no float: added to 1 with one rounding it
        // makes 2^24 + 2, which is one; two roundings lose the 2.
        DotCase{"ProductPastTheFloatsAddedExactly", {1, 16777217}, {1, 1}, 16777218},
        DotCase{"NegativeProductPastTheFloatsAddedExactly", {-1, -16777217}, {1, 1}, -16777218},
        DotCase{"ProductWrapsToZero", {65536}, {65536}, 0},
        // 46341^2 wraps to -2147479015, which a float rounds to a multiple of 128.
        DotCase{"WrappedProductRounded", {46341}, {46341}, -2147479040},
        DotCase{"TotalIntMinFits", {65536}, {32768}, INT_MIN},
        DotCase{"SaturatesAboveIntMax", {32768, 32768}, {32768, 32768}, INT_MAX},
        DotCase{"SaturatesBelowIntMin", {65536, 65536}, {32768, 32768}, INT_MIN}),
    [](const testing::TestParamInfo<DotCase>& info) { return info.param.name; });

// One vector may serve as both operands: 3 * 3 + 4 * 4 = 25.
TEST(WiktorDotTest, SameVectorAsBothOperands) {
  wiktor table;
  fill(table, {{3, 4}});
  EXPECT_EQ(table.dot(1, 1), 25);
}

// Past 2^53 a sum in double would round before the float rounding does:
// 2^53 + (2^29 + 1) would land on the float tie 2^53 + 2^29 and go to even.
// With one rounding the total becomes 2^53 + 2^30, which the subtraction that
// follows brings back into the int range as 2^30.
TEST(WiktorDotTest, RoundsOnceWhenTheTotalPassesTwoToThe53) {
  // The partial totals are k * 2^30 with k up to 2^23, which a float holds exactly, so no rounding
  // happens on the way up.
  constexpr int32_t kUp = 1 << 23;    // products of 2^30 up to 2^53
  constexpr int32_t kDown = 1 << 22;  // products of -2^31 back down by 2^53
  // The one element between the two runs is the addend whose rounding is tested.
  constexpr int32_t kLength = kUp + 1 + kDown;
  wiktor table;
  // A failed add has to stop the test here, because the code below writes through the pointers of
  // both vectors. Each holds 12,582,913 elements, about 48 MiB.
  ASSERT_EQ(table.add(kLength), 0);
  ASSERT_EQ(table.add(kLength), 0);
  // Borrowed pointers; the table keeps ownership. Index 1 is the first vector, as slot 0 is not a
  // user's vector.
  int32_t* first = table.data[1].get();
  int32_t* second = table.data[2].get();
  std::fill_n(first, kUp, 32768);
  std::fill_n(second, kUp, 32768);
  // From 2^53 on, neighbouring floats are 2^30 apart, so 2^53 + 2^29 is halfway and the extra 1
  // decides that the total rounds up.
  first[kUp] = (1 << 29) + 1;
  second[kUp] = 1;
  // Going down is exact too: the total stays a multiple of 2^30 with a factor of at most 2^23 + 1,
  // so the rounding above is the only one that can affect the result.
  std::fill_n(first + kUp + 1, kDown, 65536);  // 65536 * 32768 wraps to -2^31
  std::fill_n(second + kUp + 1, kDown, 32768);
  // Rounding twice would have dropped the total to 2^53 and left 0 here.
  EXPECT_EQ(table.dot(1, 2), 1 << 30);
}

// A pair of vector numbers that dot must refuse for the table set up in the test below.
struct DotRefusalCase {
  std::string name;
  int first;
  int second;
};

void PrintTo(const DotRefusalCase& refusalCase, std::ostream* os) {
  *os << refusalCase.name;
}

class WiktorDotRefusalTest : public testing::TestWithParam<DotRefusalCase> {};

// dot reports a refusal by throwing, unlike the operations above, which return a code; its int
// result has no value to spare for an error.
TEST_P(WiktorDotRefusalTest, ThrowsPlainIntOneAndChangesNothing) {
  // Vectors 1 and 3 have three elements and vector 2 has two, so pairing vector 2 with either is a
  // length mismatch between valid numbers.
  const Contents before = {{1, 2, 3}, {1, 2}, {4, 5, 6}};
  wiktor table;
  fill(table, before);
  // Written out as try and catch because EXPECT_THROW would check the type thrown but not its
  // value.
  try {
    const int result = table.dot(GetParam().first, GetParam().second);
    ADD_FAILURE() << "returned " << result;
  } catch (int error) {
    EXPECT_EQ(error, 1);
  }
  // Reached after the throw as well, so a refusal that had altered the table would show.
  EXPECT_EQ(contentsOf(table), before);
  expectSentinelAndEmptyScratch(table);
}

// The table has three vectors, so 4 is the first number past the end. BothPastLast uses the same
// number twice: the lengths cannot differ there, and the refusal has to come from the range check.
INSTANTIATE_TEST_SUITE_P(
    Refusals, WiktorDotRefusalTest,
    testing::Values(DotRefusalCase{"LengthsDiffer", 1, 2},
                    DotRefusalCase{"LengthsDifferSwapped", 2, 3}, DotRefusalCase{"FirstZero", 0, 1},
                    DotRefusalCase{"SecondZero", 1, 0}, DotRefusalCase{"FirstNegative", -1, 1},
                    DotRefusalCase{"SecondPastLast", 1, 4}, DotRefusalCase{"BothPastLast", 4, 4}),
    [](const testing::TestParamInfo<DotRefusalCase>& info) { return info.param.name; });

// Without vectors even number 1 is out of range. The cast to void discards the result
// deliberately, as the exception is what counts.
TEST(WiktorDotTest, EmptyTableThrows) {
  wiktor table;
  EXPECT_THROW(static_cast<void>(table.dot(1, 1)), int);
}

}  // namespace

/*
 * Checks the list's add, ordered insert, sort and print operations, both by the line printed and
 * by the chain of cells behind it. Each table case builds a fresh list from setup steps, notes the
 * cell addresses, runs one more step and compares printed text and addresses with what the case
 * expects. Comparing addresses as well as text shows whether an operation relinked cells or only
 * changed the strings in them. Separate tests cover appending output, copying the caller's buffer,
 * cutting long strings and releasing cells.
 */
#include "list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "support/counting_allocator.h"
#include "support/list_chain.h"

namespace {

// The list frees its cells when it is destroyed, so a memberwise copy would leave two lists
// freeing the same cells. Moving is ruled out as well, so a list stays the object it was created
// as.
static_assert(!std::is_copy_constructible_v<list>);
static_assert(!std::is_copy_assignable_v<list>);
static_assert(!std::is_move_constructible_v<list>);
static_assert(!std::is_move_assignable_v<list>);
// Nineteen characters and the terminating zero. The cut strings expected below are written for
// this size, so changing the field means changing them too.
static_assert(sizeof(list::cell::text) == 20);

enum class Operation { addFront, addBack, insertSorted, sort };

struct Step {
  Operation operation;
  std::string text;  // unused by sort
};

Step front(std::string text) {
  return {Operation::addFront, std::move(text)};
}
Step back(std::string text) {
  return {Operation::addBack, std::move(text)};
}
Step ordered(std::string text) {
  return {Operation::insertSorted, std::move(text)};
}
// The text stays empty, since apply never reads it for a sort.
Step sorting() {
  return {Operation::sort, {}};
}

// One case: the setup steps, then the step under test, after which the list
// must print `expectedLine`. For an insertion the chain must be the old one
// with exactly one new cell at `newCellIndex`; for sort the chain of cells
// must be exactly the old one.
struct ListCase {
  const char* name;
  std::vector<Step> setup;
  Step stepUnderTest;
  std::string expectedLine;
  // Counted from 0 in the chain after the insertion, so a cell added at the end has the old cell
  // count as its index: 3 behind three old cells. Sort cases leave the default, which is not
  // looked at.
  std::size_t newCellIndex = 0;
};

// Keeps failure messages readable instead of a byte dump of the case.
void PrintTo(const ListCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

// Runs setup steps and the step under test alike. There is no default branch: an operation added
// to the enum without a case here would leave the list unchanged.
void apply(list& strings, const Step& step) {
  switch (step.operation) {
    case Operation::addFront:
      strings.addFront(step.text.c_str());
      break;
    case Operation::addBack:
      strings.addBack(step.text.c_str());
      break;
    case Operation::insertSorted:
      strings.insertSorted(step.text.c_str());
      break;
    case Operation::sort:
      strings.sort();
      break;
  }
}

// Starts from an empty string because print appends to what it is given.
std::string printed(const list& strings) {
  std::string out;
  strings.print(out);
  return out;
}

class ListCaseTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListCaseTest, PrintsExpectedLineAndKeepsTheChain) {
  const ListCase& testCase = GetParam();
  list strings;
  for (const Step& step : testCase.setup) {
    apply(strings, step);
  }
  // Taken after the setup and before the step under test, as the addresses have to describe the
  // chain that step starts from.
  const std::vector<const list::cell*> before = chainOf(strings);

  apply(strings, testCase.stepUnderTest);

  EXPECT_EQ(printed(strings), testCase.expectedLine);
  const std::vector<const list::cell*> after = chainOf(strings);
  // A sort makes no cell, so the chain must match address for address, and the return skips the
  // insertion checks, which expect one cell more. For b, c, a the strings become a, b, c while the
  // three addresses keep their order.
  if (testCase.stepUnderTest.operation == Operation::sort) {
    EXPECT_EQ(after, before) << "sort must move strings, not cells";
    return;
  }
  // Both assertions end the test on failure, because the indexing and the erase below need
  // newCellIndex to lie inside the chain.
  ASSERT_EQ(after.size(), before.size() + 1);
  ASSERT_LT(testCase.newCellIndex, after.size());
  // Printed text can't tell equal strings apart: with b put into a, b, b, c, only the address
  // shows that the new b is the one at index 3.
  EXPECT_EQ(std::find(before.begin(), before.end(), after[testCase.newCellIndex]), before.end())
      << "the cell at the expected place is not the new one";
  std::vector<const list::cell*> withoutNew = after;
  // Taking out the new cell must give back the old chain. In InsertSortedMiddle five cells lose
  // index 3, and the remaining four must be the old four in order.
  withoutNew.erase(withoutNew.begin() + static_cast<std::ptrdiff_t>(testCase.newCellIndex));
  EXPECT_EQ(withoutNew, before) << "the old cells must stay linked in the old order";
}

const std::string k19 = "abcdefghijklmnopqrs";  // exactly fits the 20-byte field

// The case names become part of the test names, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    List, ListCaseTest,
    ::testing::Values(
        ListCase{"AddFrontOnEmpty", {}, front("x"), " -> x\n", 0},
        ListCase{"AddFrontReversesCallOrder",
                 {front("x"), front("y")},
                 front("z"),
                 " -> z -> y -> x\n",
                 0},
        ListCase{"AddBackOnEmptyStoresOnlyCell", {}, back("only"), " -> only\n", 0},
        ListCase{"AddBackKeepsCallOrderBehindFirstCell",
                 {front("first"), back("x"), back("y")},
                 back("z"),
                 " -> first -> x -> y -> z\n",
                 3},
        ListCase{"SortEmpty", {}, sorting(), "lista jest pusta\n"},
        ListCase{"SortOneCell", {front("only")}, sorting(), " -> only\n"},
        ListCase{
            "SortThreeCells", {back("b"), back("c"), back("a")}, sorting(), " -> a -> b -> c\n"},
        ListCase{"SortDescending",
                 {back("d"), back("c"), back("b"), back("a")},
                 sorting(),
                 " -> a -> b -> c -> d\n"},
        ListCase{"SortPrefixBeforeLonger",
                 {back("abc"), back("ab"), back("a")},
                 sorting(),
                 " -> a -> ab -> abc\n"},
        ListCase{"SortKeepsEqualStrings",
                 {back("b"), back("a"), back("b"), back("a")},
                 sorting(),
                 " -> a -> a -> b -> b\n"},
        // strcmp compares bytes as unsigned: 0xB3 sorts after every ASCII letter.
        ListCase{"SortHighBytesAfterAscii",
                 {back("\xB3"), back("z"), back("A")},
                 sorting(),
                 " -> A -> z -> \xB3\n"},
        ListCase{"InsertSortedOnEmpty", {}, ordered("only"), " -> only\n", 0},
        ListCase{"InsertSortedAfterOnlyCell", {front("b")}, ordered("c"), " -> b -> c\n", 1},
        ListCase{"InsertSortedBeforeOnlyCell", {front("b")}, ordered("a"), " -> a -> b\n", 0},
        ListCase{"InsertSortedEqualToFirstGoesFront",
                 {back("b"), back("b"), back("c")},
                 ordered("b"),
                 " -> b -> b -> b -> c\n",
                 0},
        ListCase{"InsertSortedEqualLaterGoesBehindTheEqualOnes",
                 {back("a"), back("b"), back("b"), back("c")},
                 ordered("b"),
                 " -> a -> b -> b -> b -> c\n",
                 3},
        ListCase{"InsertSortedSecond",
                 {back("a"), back("c"), back("e")},
                 ordered("b"),
                 " -> a -> b -> c -> e\n",
                 1},
        ListCase{"InsertSortedMiddle",
                 {back("a"), back("c"), back("e"), back("g")},
                 ordered("f"),
                 " -> a -> c -> e -> f -> g\n",
                 3},
        ListCase{"InsertSortedEnd",
                 {back("a"), back("c"), back("e")},
                 ordered("z"),
                 " -> a -> c -> e -> z\n",
                 3},
        ListCase{"InsertSortedPrefixBeforeLonger",
                 {back("a"), back("abc")},
                 ordered("ab"),
                 " -> a -> ab -> abc\n",
                 1},
        ListCase{"InsertSortedLongerAfterPrefix",
                 {back("a"), back("ab")},
                 ordered("abc"),
                 " -> a -> ab -> abc\n",
                 2},
        ListCase{
            "InsertSortedPrefixOfFirstGoesFront", {back("ab")}, ordered("a"), " -> a -> ab\n", 0},
        // The list is not sorted first: the first greater string from the
        // second cell on decides.
        ListCase{"InsertSortedIntoUnsortedList",
                 {back("a"), back("z"), back("b")},
                 ordered("c"),
                 " -> a -> c -> z -> b\n",
                 1},
        ListCase{"NineteenCharactersStoredWhole", {}, front(k19), " -> " + k19 + "\n", 0},
        ListCase{"TwentyCharactersCutToNineteen",
                 {front("x")},
                 back(k19 + "t"),
                 " -> x -> " + k19 + "\n",
                 1},
        ListCase{"LongStringCutToNineteen",
                 {},
                 front(k19 + "tuvwxyz0123456789"),
                 " -> " + k19 + "\n",
                 0},
        // Ordered insertion compares the string as it will be stored: cut,
        // it equals the first cell, so it goes in front.
        ListCase{"InsertSortedComparesTheCutString",
                 {back(k19), back("zz")},
                 ordered(k19 + "zzz"),
                 " -> " + k19 + " -> " + k19 + " -> zz\n",
                 0}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(List, NewListPrintsEmptyLine) {
  list strings;
  EXPECT_EQ(strings.head, nullptr);
  EXPECT_EQ(printed(strings), "lista jest pusta\n");
}

// Two prints into a string that already has text: an implementation that assigned instead of
// appending would lose "before" and the first line.
TEST(List, PrintAppendsToExistingText) {
  list strings;
  strings.addFront("a");
  std::string out = "before\n";
  strings.print(out);
  strings.print(out);
  EXPECT_EQ(out, "before\n -> a\n -> a\n");
}

// One buffer of the caller's, given new contents before every call and gone
// before the list prints: each cell must hold what the buffer held at its call.
TEST(List, StoresItsOwnCopyOfTheString) {
  list strings;
  {
    char text[] = "abc";
    strings.addFront(text);
    std::strcpy(text, "xyz");
    strings.addBack(text);
    std::strcpy(text, "mno");
    strings.insertSorted(text);
    std::strcpy(text, "Q");
  }
  // "mno" lands between the other two because "xyz" is the first string after "abc" that sorts
  // behind it. Cells sharing the buffer could not show three different strings.
  EXPECT_EQ(printed(strings), " -> abc -> mno -> xyz\n");
}

TEST(List, LongStringLeavesLinkIntact) {
  list strings;
  strings.addFront("tail");
  // Forty digits, of which the first nineteen are kept, ending in 8. This cell goes in front of
  // "tail" so that its link is not null and any damage to it would show.
  strings.addFront("0123456789012345678901234567890123456789");
  // The assertions on head and link stop the test before a null pointer is followed.
  ASSERT_NE(strings.head, nullptr);
  EXPECT_EQ(std::string(strings.head->text), "0123456789012345678");
  ASSERT_NE(strings.head->link, nullptr);
  EXPECT_EQ(std::string(strings.head->link->text), "tail");
  EXPECT_EQ(strings.head->link->link, nullptr);
}

// The list gives back every cell it made when it goes, empty or not.
TEST(List, DestroyingTheListReleasesEveryCell) {
#if !COUNTING_ALLOCATOR_ACTIVE
  // The skip also returns from the test, so the counter is not compared in a build where it does
  // not count.
  GTEST_SKIP() << "needs the counting operator new; the leak sanitizer covers this build";
#endif
  // Read before any list exists. The lists live in inner blocks so that their destructors have run
  // by the final comparison, and the second one gets a cell from each of the three ways of adding.
  const long long liveBefore = testsupport::liveAllocations;
  { const list empty; }
  {
    list strings;
    strings.addFront("b");
    strings.addBack("c");
    strings.insertSorted("a");
  }
  EXPECT_EQ(testsupport::liveAllocations, liveBefore);
}

}  // namespace

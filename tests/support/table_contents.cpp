/*
 * Builds a vector table from nested lists and reads it back into the same shape, so a table test
 * can be stated as the contents before and after one operation. Vectors sit at indexes 1 to
 * vectorCount; index 0 holds a one-element sentinel of 999.
 */
#include "support/table_contents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "string_room.h"

void fill(wiktor& table, const Contents& vectors) {
  for (const auto& values : vectors) {
    ASSERT_EQ(table.add(static_cast<int>(values.size())), 0);
    // add has already raised vectorCount, so it indexes the vector just appended: filling an empty
    // table with {{5, 6}, {7}} copies 7 into data[2] on the second pass.
    std::copy(values.begin(), values.end(), table.data[table.vectorCount].get());
  }
}

Contents contentsOf(const wiktor& table) {
  Contents vectors;
  for (int32_t k = 1; k <= table.vectorCount; ++k) {
    const int32_t* elements = table.data[k].get();
    vectors.emplace_back(elements, elements + table.sizes[k]);
  }
  return vectors;
}

void expectSentinelAndEmptyScratch(const wiktor& table) {
  EXPECT_EQ(table.sizes[0], 1);
  EXPECT_EQ(table.data[0][0], 999);
  EXPECT_EQ(table.tmpData, nullptr);
  EXPECT_EQ(table.tmpSizes, nullptr);
}

int showInto(const wiktor& table, std::string& out) {
  StringRoom room;
  const int result = table.show(room);
  out += room.text();
  return result;
}

void PrintTo(const TableCase& tableCase, std::ostream* os) {
  *os << tableCase.name;
}

TableCase refused(std::string name, Contents before, std::function<int(wiktor&)> operation) {
  // Must be copied before the return below moves from before.
  Contents after = before;
  return {std::move(name), std::move(before), std::move(operation), 1, std::move(after)};
}

void expectCaseHolds(const TableCase& tableCase) {
  wiktor table;
  fill(table, tableCase.before);
  EXPECT_EQ(tableCase.operation(table), tableCase.expectedResult);
  EXPECT_EQ(table.vectorCount, static_cast<int32_t>(tableCase.after.size()));
  EXPECT_EQ(contentsOf(table), tableCase.after);
  expectSentinelAndEmptyScratch(table);
}

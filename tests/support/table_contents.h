// Building and reading vector tables by their contents, for the table tests.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "wiktor.h"

using Contents = std::vector<std::vector<int32_t>>;

// Appends vectors holding exactly these values (a failed add fails the test).
void fill(wiktor& table, const Contents& vectors);

// The values of vectors 1 to vectorCount.
Contents contentsOf(const wiktor& table);

// The sentinel slot is intact and the scratch fields hold nothing.
void expectSentinelAndEmptyScratch(const wiktor& table);

// Appends the table's listing to out and returns show's result.
int showInto(const wiktor& table, std::string& out);

// One operation on a table built from `before`: the result it must return and
// the contents it must leave.
struct TableCase {
  std::string name;
  Contents before;
  std::function<int(wiktor&)> operation;
  int expectedResult;
  Contents after;
};

void PrintTo(const TableCase& tableCase, std::ostream* os);

// An operation the table refuses: it returns 1 and changes nothing.
TableCase refused(std::string name, Contents before, std::function<int(wiktor&)> operation);

// Runs the case's operation and checks its result, the contents left and the
// sentinel.
void expectCaseHolds(const TableCase& tableCase);

// Building and reading vector tables by their contents, for the table tests.
#pragma once

#include <cstdint>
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

// The cells of a list in link order, so that a test can tell which cells an
// operation kept, added or moved.
#pragma once

#include <vector>

#include "list.h"

inline std::vector<const list::cell*> chainOf(const list& strings) {
  std::vector<const list::cell*> cells;
  for (const list::cell* current = strings.head; current != nullptr; current = current->link) {
    cells.push_back(current);
  }
  return cells;
}

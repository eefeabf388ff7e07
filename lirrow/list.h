// A singly linked list of short strings, each copied into a fixed 20-byte cell.
// Cells are only ever added; sorting moves strings between cells, never cells.
#pragma once

#include <string>

class list {
 public:
  struct cell {
    char text[20];  // zero-terminated, so at most 19 characters
    cell* link;     // the following cell; null in the last one
  };

  cell* head = nullptr;  // the first cell; null while the list is empty

  list() = default;
  list(const list&) = delete;
  list& operator=(const list&) = delete;
  ~list();

  // Each of these copies `text` into a new cell; a string longer than 19
  // characters is cut to its first 19. If allocating the cell throws, the
  // list is left as it was.
  void addFront(const char* text);
  void addBack(const char* text);  // on an empty list the cell becomes the only one
  void insertSorted(const char* text);

  // Ascending order by strcmp: bubble sort that exchanges the strings of
  // neighbouring cells, so head and every link stay as they were.
  void sort();

  // Appends the list as one line: " -> " before every string, or
  // "lista jest pusta" when empty, then "\n".
  void print(std::string& out) const;
};

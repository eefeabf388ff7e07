#include "list.h"

#include <cstring>

namespace {

constexpr std::size_t kTextCapacity = sizeof(list::cell::text);

// Copies at most 19 bytes of `source` and always terminates, so a long string
// is cut instead of running past the field.
void copyText(char (&target)[kTextCapacity], const char* source) {
  std::size_t length = 0;
  while (length < kTextCapacity - 1 && source[length] != '\0') {
    ++length;
  }
  std::memcpy(target, source, length);
  target[length] = '\0';
}

// The cell is complete before the caller links it anywhere, so a throwing
// allocation leaves the list untouched.
list::cell* newCell(const char* text, list::cell* link) {
  auto* created = new list::cell{};  // zeroed, so whole-field copies read no garbage
  copyText(created->text, text);
  created->link = link;
  return created;
}

}  // namespace

list::~list() {
  cell* current = head;
  while (current != nullptr) {
    cell* next = current->link;
    delete current;
    current = next;
  }
}

void list::addFront(const char* text) {
  head = newCell(text, head);
}

void list::addBack(const char* text) {
  cell* created = newCell(text, nullptr);
  if (head == nullptr) {
    head = created;
    return;
  }
  cell* last = head;
  while (last->link != nullptr) {
    last = last->link;
  }
  last->link = created;
}

void list::sort() {
  for (cell* outer = head; outer != nullptr && outer->link != nullptr; outer = outer->link) {
    for (cell* inner = head; inner->link != nullptr; inner = inner->link) {
      cell* next = inner->link;
      if (std::strcmp(inner->text, next->text) > 0) {
        char buffer[kTextCapacity];
        std::memcpy(buffer, inner->text, kTextCapacity);
        std::memcpy(inner->text, next->text, kTextCapacity);
        std::memcpy(next->text, buffer, kTextCapacity);
      }
    }
  }
}

void list::insertSorted(const char* text) {
  // Compare against the stored (possibly cut) form, the one the cell will hold.
  char key[kTextCapacity];
  copyText(key, text);

  if (head == nullptr || std::strcmp(head->text, key) >= 0) {
    head = newCell(key, head);
    return;
  }
  cell* cursor = head;
  while (cursor->link != nullptr) {
    if (std::strcmp(cursor->link->text, key) > 0) {
      cursor->link = newCell(key, cursor->link);
      return;
    }
    cursor = cursor->link;
  }
  cursor->link = newCell(key, nullptr);
}

void list::print(std::string& out) const {
  if (head == nullptr) {
    out += "lista jest pusta";
  }
  for (const cell* current = head; current != nullptr; current = current->link) {
    out += " -> ";
    out += current->text;
  }
  out += '\n';
}

/*
 * Prepares the string and pointer lists for starting a program. Inherited entries named by a
 * change are dropped first and the non-empty changes appended afterwards, so no old value stays
 * beside a new one.
 */
#include "support/posix/child_environment.h"

#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>

namespace testsupport {

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const bool changed = std::any_of(changes.begin(), changes.end(), [&text](const auto& change) {
      const std::string& name = change.first;
      // The '=' must follow the name directly: a change of TERM drops "TERM=xterm" but keeps
      // "TERMINFO=/x", where 'I' stands in that place.
      return text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=';
    });
    if (!changed) {
      entries.emplace_back(text);
    }
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) {
      std::string entry = name;
      entry += '=';
      entry += value;
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace testsupport

#include "locale_encoding.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

bool sameLetters(std::string_view text, std::string_view lower) {
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// The locale LC_CTYPE takes from the environment: the first of these set and
// not empty.
std::string_view localeNameFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return {};
}

}  // namespace

bool namesUtf8(std::string_view name) {
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) {
    name.remove_prefix(dot + 1);
  }
  name = name.substr(0, name.find('@'));
  return sameLetters(name, "utf-8") || sameLetters(name, "utf8");
}

bool localeIsUtf8() {
  // The program runs in the C locale; it only looks at the user's.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  const bool found = std::setlocale(LC_CTYPE, "") != nullptr;
  const bool utf8 =
      found ? namesUtf8(nl_langinfo(CODESET)) : namesUtf8(localeNameFromEnvironment());
  static_cast<void>(std::setlocale(LC_CTYPE, previous.c_str()));
  return utf8;
}

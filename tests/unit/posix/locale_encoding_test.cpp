// Which locales make a UTF-8 terminal: the character set the C library
// names, and a locale's name when the system lacks that locale.
#include "locale_encoding.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(LocaleEncoding, NamesOfUtf8) {
  for (const char* name : {"UTF-8", "utf8", "C.UTF-8", "pl_PL.utf8", "en_US.UTF-8@euro", "Utf-8"}) {
    EXPECT_TRUE(namesUtf8(name)) << name;
  }
  for (const char* name : {"", "C", "POSIX", "ANSI_X3.4-1968", "ISO-8859-2", "pl_PL.ISO-8859-2",
                           "pl_PL", "UTF-16", "de_DE@euro", "utf88"}) {
    EXPECT_FALSE(namesUtf8(name)) << name;
  }
}

// The variables that choose LC_CTYPE's locale, in POSIX's order; nullptr
// for one unset.
constexpr std::array<const char*, 3> kLocaleVariables = {"LC_ALL", "LC_CTYPE", "LANG"};
using LocaleSettings = std::array<const char*, 3>;

// Sets the variables for one case and puts back what the process had.
class ScopedLocaleVariables {
 public:
  explicit ScopedLocaleVariables(const LocaleSettings& settings) {
    for (std::size_t i = 0; i < kLocaleVariables.size(); ++i) {
      const char* before = std::getenv(kLocaleVariables[i]);
      if (before != nullptr) {
        saved_[i] = before;
      }
      set(kLocaleVariables[i], settings[i]);
    }
  }
  ScopedLocaleVariables(const ScopedLocaleVariables&) = delete;
  ScopedLocaleVariables& operator=(const ScopedLocaleVariables&) = delete;
  ~ScopedLocaleVariables() {
    for (std::size_t i = 0; i < kLocaleVariables.size(); ++i) {
      set(kLocaleVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
    }
  }

 private:
  static void set(const char* name, const char* value) {
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }

  std::array<std::optional<std::string>, 3> saved_;
};

std::string described(const LocaleSettings& settings) {
  std::string text;
  for (std::size_t i = 0; i < kLocaleVariables.size(); ++i) {
    text += std::string(kLocaleVariables[i]) + "=" + (settings[i] ? settings[i] : "(unset)") + " ";
  }
  return text;
}

// xx_XX is a locale no system has; C.UTF-8 and C every glibc has.
TEST(LocaleEncoding, TheEnvironmentsLocaleInPosixOrder) {
  struct Case {
    LocaleSettings settings;  // LC_ALL, LC_CTYPE, LANG
    bool utf8;
  };
  const Case cases[] = {
      {{"xx_XX.UTF-8", "C", nullptr}, true},                // LC_ALL before LC_CTYPE
      {{"xx_XX.ISO-8859-2", "C.UTF-8", "C.UTF-8"}, false},  // the same, not UTF-8
      {{"", "xx_XX.UTF-8", "C"}, true},                     // empty counts as unset
      {{nullptr, "xx_XX.ISO-8859-2", "C.UTF-8"}, false},    // LC_CTYPE before LANG
      {{nullptr, "", "xx_XX.utf8"}, true},                  // LANG last
      {{"C", "C.UTF-8", "C.UTF-8"}, false},                 // installed: the C library's
      {{"C.UTF-8", "C", "C"}, true},                        // choice, in the same order
      {{nullptr, nullptr, nullptr}, false},                 // nothing set: C
  };
  for (const Case& test : cases) {
    const ScopedLocaleVariables variables(test.settings);
    SCOPED_TRACE(described(test.settings));
    EXPECT_EQ(localeIsUtf8(), test.utf8);
  }
}

}  // namespace

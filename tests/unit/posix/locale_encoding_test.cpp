// Which locales make a UTF-8 terminal: the character set the C library
// names, and a locale's name when the system lacks that locale.
#include "locale_encoding.h"

#include <gtest/gtest.h>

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

}  // namespace

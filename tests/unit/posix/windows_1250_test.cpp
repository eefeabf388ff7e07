// The code page both ways: every assigned byte comes back from its
// character, and what it lacks has no byte.
#include "windows_1250.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1250, EveryAssignedByteComesBackFromItsCharacter) {
  int unassigned = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = windows1250ToUnicode(static_cast<unsigned char>(byte));
    if (character == U'\uFFFD') {
      ++unassigned;
      continue;
    }
    EXPECT_EQ(unicodeToWindows1250(character), static_cast<unsigned char>(byte)) << byte;
  }
  EXPECT_EQ(unassigned, 5) << "0x81, 0x83, 0x88, 0x90 and 0x98";
}

TEST(Windows1250, CharactersItLacksHaveNoByte) {
  for (char32_t character : {U'\u00E3', U'\u4E2D', U'\uFFFD', U'\U0001F600', U'\u0080'}) {
    EXPECT_EQ(unicodeToWindows1250(character), std::nullopt) << static_cast<unsigned>(character);
  }
}

}  // namespace

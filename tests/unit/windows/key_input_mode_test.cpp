// The input mode of a key-at-a-time session, computed from the console's
// own. A real console refuses echo without line input (SetConsoleMode fails,
// and the program would read whole lines); wine accepts it, so the rule is
// checked here rather than at a console.
#include "key_input_mode.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
  DWORD original;
  DWORD wanted;
};

class KeyInputMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(KeyInputMode, IsKeysOneAtATimeWithCtrlCStillASignal) {
  EXPECT_EQ(keyInputMode(GetParam().original), GetParam().wanted);
}

TEST_P(KeyInputMode, NeverKeepsEchoWithoutLineInput) {
  const DWORD mode = keyInputMode(GetParam().original);
  EXPECT_FALSE((mode & ENABLE_ECHO_INPUT) != 0 && (mode & ENABLE_LINE_INPUT) == 0);
  EXPECT_EQ(mode & (ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0U);
}

// 0x1f7 is what a console starts with (cmd, conhost, wine): processed, line
// and echo input, mouse, insert, quick edit, the extended flags and
// auto-position; 0x1e1 keeps all of it but line, echo and mouse input.
INSTANTIATE_TEST_SUITE_P(
    Modes, KeyInputMode,
    ::testing::Values(ModeCase{0x1f7, 0x1e1}, ModeCase{ENABLE_ECHO_INPUT, ENABLE_PROCESSED_INPUT},
                      ModeCase{ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT, ENABLE_PROCESSED_INPUT},
                      ModeCase{0, ENABLE_PROCESSED_INPUT},
                      ModeCase{
                          ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT,
                          ENABLE_PROCESSED_INPUT},
                      ModeCase{ENABLE_INSERT_MODE | ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS,
                               ENABLE_PROCESSED_INPUT | ENABLE_INSERT_MODE |
                                   ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS}));

}  // namespace

/*
 * Pure bit arithmetic: one flag is forced on, five are cleared, the rest pass through.
 */
#include "key_input_mode.h"

DWORD keyInputMode(DWORD original) {
  constexpr DWORD kNotWanted = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
                               ENABLE_WINDOW_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
  return (original | ENABLE_PROCESSED_INPUT) & ~kNotWanted;
}

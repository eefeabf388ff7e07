/*
 * Decides by a fixed list, keeping no state, so any thread may ask.
 */
#include "control_event.h"

bool controlEventEndsProgram(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      return true;
    default:
      return false;
  }
}

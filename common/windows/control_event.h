// Which console control events end the program, apart from the handler so
// that each can be checked: wine sends a program Ctrl-C, but refuses
// Ctrl-Break, and a test cannot close its own window, log off or shut down.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

// True for the events that end the program once the console is restored:
// Ctrl-C, Ctrl-Break, the window closing, log-off and shutdown. Any other
// event goes on to the next handler.
bool controlEventEndsProgram(DWORD event);

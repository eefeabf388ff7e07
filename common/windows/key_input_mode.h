// The console input mode a key-at-a-time session asks for, computed from the
// mode the console had, apart from the console so that the rules of a real
// Windows console can be checked where only wine runs.
#pragma once

// Private to the Windows console layer (its sources and its tests, which
// define the macro): shared code reaches the layer through console_platform.h.
#ifndef ORVENDA_WINDOWS_CONSOLE_LAYER
#error "a header of common/windows/, private to that layer; include console_platform.h"
#endif

#include <windows.h>

// Key events one at a time: no line input and no echo (a real console
// refuses echo without line input, so both go), processed input on so that
// Ctrl-C and Ctrl-Break reach the control handler, and no mouse, window or
// escape-sequence input. Every other bit (insert mode, quick edit, the
// extended flags) stays as the user had it.
DWORD keyInputMode(DWORD original);

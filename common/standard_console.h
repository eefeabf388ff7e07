// Runs a program on the real console: standard input and output.
#pragma once

#include <functional>

#include "console.h"

// Binds a console to standard input and output (terminal mode when standard
// input is a terminal, script mode otherwise), runs program on it and returns
// its exit status. The terminal's mode is restored on every way out; a
// failure to write the screen is reported on standard error with status 1.
int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program);

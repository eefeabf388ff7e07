// Runs a program on the real console: standard input and output.
#pragma once

#include <functional>

#include "console.h"

// Binds a console to standard input and output (terminal mode when standard
// input is a terminal, script mode otherwise), runs program on it and returns
// its exit status. The terminal's mode is restored on every way out. A
// failure to write the screen (a file-size limit included) or to read input
// (other than its end or a hang-up) is reported in one line on standard
// error with status 1, after the screens composed so far are written.
int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program);

// How a program run on the standard console ends when something stops it
// early: the screens composed so far are written as far as the output takes
// them, and one line on standard error says why, with status 1. Each
// system's runOnStandardConsole sets up its console and runs the program
// through these two.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "console.h"

// What stopped a program, for the line on standard error; empty while
// nothing has.
using Failure = std::optional<std::string>;

// Runs program on console and writes out what it composed. A failed write
// (OutputError), a failed read, a lack of memory or any other standard
// exception sets failure and gives 1; the screens composed before it are
// written first, unless the output itself failed.
int runCatchingFailure(Console& console, const std::function<int(Console&)>& program,
                       Failure& failure);

// Reports what stopped a program: standard error in the programs, a string
// in tests. Given the program's name and the reason apart, so that reporting
// needs no memory of its own (the reason may be a lack of it).
using FailureReport = std::function<void(const char* programName, const std::string& reason)>;

// Writes "programName: reason" and a line end on standard error.
void writeToStandardError(const char* programName, const std::string& reason);

// Runs run, which sets up the console and calls runCatchingFailure; when it (or
// the set-up) fails, reports the reason through report and returns 1, else
// the program's status.
int runReportingFailure(const char* programName, const std::function<int(Failure&)>& run,
                        const FailureReport& report = writeToStandardError);

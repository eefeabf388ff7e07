// What a platform layer supplies: a checklist, each duty stated on the type
// that carries it.
//
// The programs, StreamConsole, the key decoder, the line editor and the
// number parser are the same code on every system. What talks to the
// operating system lives in one folder per system, picked by the build:
// common/posix/, common/windows/ and common/web/. That folder builds the
// library console_platform. Its headers are private: shared code that
// includes one does not compile. The programs reach their system only
// through runOnStandardConsole, declared below.
//
// A layer supplies:
//  1. runOnStandardConsole (below): the one entry point.
//  2. A ByteSource over standard input (byte_source.h). A source of plain
//     bytes derives from BufferedByteSource (buffered_byte_source.h).
//  3. An OutputSink over standard output (output_sink.h), and a best-effort
//     one for the echo (StreamConsoleMode::echo, stream_console.h).
//  4. The screen's encoding and clear: StreamConsoleMode::clearCodes, and a
//     sink in front where the screen needs one (Utf8ScreenSink on a UTF-8
//     POSIX terminal, ConsoleScreenSink on Windows).
//  5. The key-at-a-time session: StreamConsoleMode::terminalInput, and the
//     type that sets and restores the mode (KeyAtATimeMode, ConsoleSession).
//  6. The bytes of one key, as decodeKey (key_decoder.h) expects them.
//  7. Error reasons in the C library's words: standardInputError and
//     standardOutputError (systemErrorText on Windows).
//  8. tarnel's memory ceiling: platformMemoryCeiling (tarnel/platform.h).
//
// To add a system, write a folder that supplies this list, on the model of
// those that exist. doc/architecture.md gives the steps.
#pragma once

#include <functional>

#include "console.h"

// Binds a console to standard input and output, runs program on it and
// returns the process's exit status.
//
// When standard input is an interactive terminal or console, keys arrive one
// press at a time, the system echoes nothing (the line editor echoes), and
// Ctrl-C still ends the program. Otherwise the console is in script mode.
// The terminal's or console's own mode comes back on every way out: a normal
// return, an exception, the end of input, every signal or control event that
// ends the process, and a crash. The process then ends as the system expects
// of that event: by the signal on POSIX, with STATUS_CONTROL_C_EXIT on
// Windows. Keys typed ahead are kept. In a web page there is no mode to
// restore: Ctrl-C ends the program at its next read, wait or write with
// status 130, and the host hears of every end once.
//
// The layer owns every object it builds here: the session, the sources and
// sinks, and the console over them. All are gone, and the mode restored,
// when it returns. Sources and sinks neither own nor close the standard
// handles or descriptors. The program keeps nothing of the console after its
// run. Everything runs on the calling thread; only a signal or control
// handler runs elsewhere, and it touches only what the session saved.
//
// The run goes through runReportingFailure and runCatchingFailure
// (program_failure.h). So a failed read or write ends a program alike
// everywhere: the screens composed so far are written as far as the output
// takes them, one line "PROGRAM: REASON" goes to standard error, and the
// status is 1.
int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program);

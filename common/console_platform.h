// The contract between the shared console and a platform layer.
//
// Both programs, their dialogs, StreamConsole, the key decoder, the line
// editor and the number parser are the same code on every system. What
// talks to the operating system lives in one folder per system, picked by
// the build: common/posix/ (file descriptors, termios, signals),
// common/windows/ (handles, console key events, console modes and code
// pages, the control handler) and common/web/ (WebAssembly: the calls into
// the page or node that hosts the program). The shared code never includes
// a header of those folders (their include paths are private to their own
// library, so such an include does not compile); the programs reach their
// system only through runOnStandardConsole, declared below. To add another
// system, write a folder that supplies everything this header lists, on the
// model of those that exist, and add it to the choice in
// common/CMakeLists.txt and tarnel/CMakeLists.txt.
//
// WHAT A LAYER SUPPLIES
//
// 1. runOnStandardConsole (below): the one entry point, which builds the
//    console out of the pieces that follow, runs the program on it and
//    returns the process's exit status.
//
// 2. A byte source over standard input (ByteSource, byte_source.h). A
//    source of plain bytes (a terminal, a pipe, a file) derives from
//    BufferedByteSource (buffered_byte_source.h), which holds the buffer,
//    and supplies only readMore (read what has arrived, block for at least
//    one byte) and waitForBytes (wait up to a time for a byte). A source
//    that makes its bytes itself (a Windows console's key events) derives
//    from ByteSource directly. Either way:
//    - peek(wait) must honour its wait: kNoWait only looks at what has
//      arrived, a finite wait returns kTimeout once it has passed (a signal
//      in between does not shorten it), kWaitForever blocks. The console
//      writes its screen before a read that would wait (peek(kNoWait) tells
//      it), and the key decoder waits 50 ms after an Esc to tell the Esc key
//      from an escape sequence.
//    - The end of input, a hung-up terminal and a closed standard input are
//      all kEndOfInput, from then on for good. A program treats them alike:
//      tarnel writes "EXIT", lirrow its whole text, status 0.
//    - Any other failed read throws InputError (byte_source.h) whose text is
//      "cannot read standard input: " and the reason, worded as the C
//      library words it (strerror; see "Error texts"). The read that threw
//      ends the input.
//    - A read interrupted by a handled signal, or on an input left
//      non-blocking by another program, is resumed, never reported.
//
// 3. An output sink over standard output (OutputSink, output_sink.h): put
//    writes all of its text, byte for byte (no line-end translation), or
//    throws OutputError "cannot write to standard output: REASON". A write
//    cut short is continued. A best-effort sink of the same kind, which
//    drops what it cannot write, echoes typed numbers on the terminal when
//    standard output is redirected (StreamConsoleMode::echo).
//
// 4. The screen's encoding and clear. Screens go out as the Windows-1250
//    bytes the programs write, except at a POSIX terminal whose locale is
//    UTF-8, where a sink in front of the terminal's writes them in UTF-8
//    (Utf8ScreenSink); a file or a pipe always gets the bytes unchanged.
//    The shared console writes kClearScreenCodes
//    (terminal_codes.h), whole and in one piece of text, when
//    StreamConsoleMode::clearCodes is set; the layer sets it only where
//    standard output is a screen that clears. A layer whose screen does not
//    take those codes puts a sink in front that takes them out of the text
//    and clears another way (ConsoleScreenSink on Windows).
//
// 5. The key-at-a-time session, when standard input is an interactive
//    terminal or console: keys arrive one press at a time, nothing is
//    echoed by the system (the line editor echoes), and Ctrl-C still ends
//    the program. StreamConsoleMode::terminalInput is set exactly then; in
//    script mode (a pipe, a file, nothing) it is not, and a key is one
//    byte. The session puts the terminal's or console's own mode back on
//    EVERY way out: normal return, an exception, the end of input, and
//    every signal or control event that ends the process (which then ends
//    the way the system expects of that event: by the signal on POSIX,
//    with STATUS_CONTROL_C_EXIT on Windows), and a crash: abort, a bad
//    memory access, std::terminate (SIGABRT and SIGSEGV on POSIX; on
//    Windows SIGABRT, the terminate handler and the unhandled-exception
//    filter). A handler that restores on another thread (Windows' control
//    handler) cannot interleave with the session's start or end. Keys
//    typed ahead are kept. (In a web page there is no mode to restore:
//    Ctrl-C ends the program at its next read, wait or write with status
//    130, and the host hears of every end once.)
//
// 6. Error texts: the reason in an error line reads the same on every
//    system, in the C library's words ("Broken pipe", "No space left on
//    device", "Bad file descriptor"); a layer translates its system's codes
//    where they differ (system_error_text.h on Windows).
//
// 7. tarnel's memory ceiling, platformMemoryCeiling (tarnel/platform.h), in
//    tarnel/posix/, tarnel/windows/ or tarnel/web/: the bytes the process
//    can hold at most, the least of what the system lets it use and what it
//    can give now (available memory and swap, a control group's or a job's
//    room, the commit room, the WebAssembly memory's maximum less what the
//    heap holds).
//
// THE INPUT BYTES A LAYER HANDS OVER
//
// The shared code takes bytes and does not convert them; screens are
// written as Windows-1250 bytes and the programs' own text is ASCII apart
// from them.
// - A POSIX terminal in a UTF-8 locale (the character set of LC_CTYPE)
//   hands over what the Windows layer does for characters: the UTF-8 it
//   sends becomes one Windows-1250 byte per character (ó is 0xf3; one the
//   code page lacks, and a byte that is not valid UTF-8, is 0x81), a
//   character whose bytes arrive apart still one byte. In any other locale
//   it hands over whatever the terminal sends (Windows-1250 single bytes at
//   one run under `LC_ALL=C luit -encoding CP1250`, UTF-8 at a UTF-8
//   terminal whose locale says otherwise, which the key decoder still takes
//   as one key). Keys other than characters come as the terminal's escape
//   sequences.
// - The Windows layer hands over Windows-1250 single bytes, one byte per
//   character (code page 1250 in and out; a character the code page lacks,
//   never a look-alike of it, is 0x81, the byte the code page leaves
//   unassigned; a character outside the Basic Multilingual Plane, a UTF-16
//   surrogate pair in two key events, is that one byte once), and every other
//   key as the bytes an xterm sends for it: Enter CR, Backspace 0x08,
//   arrows ESC [ A.., F1 ESC O P.., Alt+key ESC key, Esc the lone 0x1b
//   (key_event_bytes.h).
// - The web layer hands over what the page makes of its terminal's keys,
//   which are the Windows layer's bytes (the page builds its Windows-1250
//   map from the browser's own decoder); under node it is in script mode.
// - Script mode hands over the input's bytes unchanged on every system: no
//   CR LF translation, and 0x1A is a byte like another.
// One key, at a terminal, is what the key decoder (key_decoder.h) makes of
// these bytes: one byte below 128, or one code above 127 for an escape
// sequence, an Alt+key or a multi-byte character; so the bytes of one key
// press must arrive within the decoder's wait of each other, which a layer
// that makes its bytes from key events guarantees by handing over each
// event's bytes together.
//
// WHO OWNS WHAT
//
// The layer owns every object it builds inside runOnStandardConsole: the
// session, the sources and sinks and the console over them, all gone (and
// the session's mode restored) when it returns. The sources and sinks
// neither own nor close the standard handles or descriptors they are given.
// The program gets the console by reference for the length of its run and
// keeps nothing of it. Everything runs on the calling thread; only a
// signal or control handler runs elsewhere, and it touches only what the
// session saved for restoring.
//
// HOW A RUN ENDS
//
// A layer runs the program through runReportingFailure and
// runCatchingFailure (program_failure.h), so a failed write or read ends a
// program the same way everywhere: the screens composed so far are written
// as far as the output takes them, then one line "PROGRAM: REASON" goes to
// standard error and the status is 1. A failed write is not retried; a
// failed read ends the input (see 2).
#pragma once

#include <functional>

#include "console.h"

// Binds a console to standard input and output (key-at-a-time mode when
// standard input is an interactive terminal or console, script mode
// otherwise), runs program on it and returns its exit status, with the
// terminal's mode restored. A failure to write the screen or to read input
// (other than its end or a hang-up) is reported in one line on standard
// error with status 1, after the screens composed so far are written.
int runOnStandardConsole(const char* programName, const std::function<int(Console&)>& program);

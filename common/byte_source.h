// Where the console's input bytes come from: standard input through a
// platform layer in the programs (console_platform.h says which bytes), a
// string in tests and under the fuzzer.
#pragma once

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "key_codes.h"

// Input could not be read for a reason other than its end, a hang-up or a
// closed input (standard input is a directory, a device error). Its text is
// the whole reason, "cannot read standard input: ...", as the error line
// shows it.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How long ByteSource::peek may wait for a byte that has not arrived yet.
using InputWait = std::chrono::milliseconds;
// Block until a byte comes or the input ends.
inline constexpr InputWait kWaitForever = InputWait::max();
// Only look at what has already arrived.
inline constexpr InputWait kNoWait = InputWait::zero();

// A stream of bytes read front to back, with a look at the next byte before
// it is taken. Once a read has returned kEndOfInput every later read does too.
// A read that fails throws InputError. Not safe for use from several threads.
class ByteSource {
 public:
  // peek: nothing arrived within its wait (the input goes on).
  static constexpr int kTimeout = -2;

  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  virtual ~ByteSource() = default;

  // The next byte (0-255) without consuming it; kEndOfInput, or kTimeout when
  // wait passed first. A signal that interrupts the wait does not shorten it.
  virtual int peek(InputWait wait) = 0;
  // Consumes and returns the next byte (0-255), blocking; kEndOfInput once
  // input has ended.
  virtual int next() = 0;

  // The bytes that have arrived and are held in one piece, to be taken many
  // at a time with consume() instead of one by one; empty when none are
  // held (a source may always answer so). Valid until the next call.
  virtual std::string_view arrived() { return {}; }
  // Takes count bytes of arrived() (at most its size).
  virtual void consume(std::size_t count) { static_cast<void>(count); }
};

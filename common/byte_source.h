// Where the console's input bytes come from: standard input through a
// platform layer in the programs (key_decoder.h says which bytes a key is), a
// string in tests and under the fuzzer.
#pragma once

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "key_codes.h"

// Input could not be read for a reason other than its end, a hang-up or a
// closed input (standard input is a directory, a device error). Its text is
// the whole reason, as the error line shows it.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The error a failed read of standard input throws: "cannot read standard
// input: " and reason. The reason is worded as the C library words it
// (strerror), on every system.
inline InputError standardInputError(std::string_view reason) {
  // Named, not returned as a temporary: the constructor is explicit, and a
  // braced return would not compile.
  InputError error("cannot read standard input: " + std::string(reason));
  return error;
}

// How long ByteSource::peek may wait for a byte that has not arrived yet.
using InputWait = std::chrono::milliseconds;
// Block until a byte comes or the input ends.
inline constexpr InputWait kWaitForever = InputWait::max();
// Only look at what has already arrived.
inline constexpr InputWait kNoWait = InputWait::zero();

// A stream of bytes read front to back, with a look at the next byte before
// it is taken. Not safe for use from several threads.
//
// A platform's source over standard input keeps these rules:
// - The end of input, a hung-up terminal and a closed standard input are all
//   kEndOfInput. Once a read has returned it, every later read does too.
// - Any other failed read throws standardInputError. The read that threw
//   ends the input.
// - A read interrupted by a handled signal is resumed, never reported. So is
//   a read of an input that another program left non-blocking.
// - In script mode the input's bytes come unchanged: no CR LF translation,
//   and 0x1A is a byte like another.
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
  // The wait is honoured: kNoWait only looks at what has arrived, and the
  // console asks so before it writes its screen. The key decoder waits 50 ms
  // after an Esc.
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

// Where the console's input bytes come from: a file descriptor in the
// programs, a string in tests and under the fuzzer.
#pragma once

class ByteSource {
 public:
  static constexpr int kEnd = -1;      // no byte will ever come
  static constexpr int kTimeout = -2;  // nothing arrived within the wait
  static constexpr int kForever = -1;  // wait argument: block until a byte or the end

  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  virtual ~ByteSource() = default;

  // The next byte (0-255) without consuming it; kEnd, or kTimeout when
  // waitMillis passed first.
  virtual int peek(int waitMillis) = 0;
  // Consumes and returns the next byte, blocking; kEnd once input has ended.
  virtual int next() = 0;
};

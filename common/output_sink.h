// Where the console's screen text goes once it is flushed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Screen text could not be written (closed pipe, full disk, hung-up terminal).
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The error a failed write to standard output throws: "cannot write to
// standard output: " and reason. The reason is worded as the C library words
// it (strerror), on every system.
inline OutputError standardOutputError(std::string_view reason) {
  // Named, not returned as a temporary: the constructor is explicit, and a
  // braced return would not compile.
  OutputError error("cannot write to standard output: " + std::string(reason));
  return error;
}

// Takes screen text in order and passes it on whole: put returns only once
// all of its text is written, or throws. Not safe for use from several
// threads.
//
// A platform's sink over standard output writes the text byte for byte, with
// no line-end translation. A write cut short is continued. A failed write
// throws standardOutputError and is not retried.
class OutputSink {
 public:
  OutputSink() = default;
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  virtual ~OutputSink() = default;

  // Writes all of text or throws OutputError.
  virtual void put(std::string_view text) = 0;
};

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

// Takes screen text in order and passes it on whole: put returns only once
// all of its text is written, or throws. Not safe for use from several
// threads.
class OutputSink {
 public:
  OutputSink() = default;
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  virtual ~OutputSink() = default;

  // Writes all of text or throws OutputError.
  virtual void put(std::string_view text) = 0;
};

// Collects everything put into one string; never fails.
class StringSink final : public OutputSink {
 public:
  void put(std::string_view text) override { text_.append(text); }
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

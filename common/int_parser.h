// Reads an int from text the way formatted stream extraction of an int does
// in the classic locale: leading white space is skipped, then an optional
// sign and decimal digits; the first other character ends the number.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True for the characters formatted extraction skips: blank, \t \n \v \f \r.
bool isInputSpace(char c);

// Skips white space from position onwards; returns the new position.
std::size_t skipInputSpace(std::string_view text, std::size_t position);

// Parses the number at position (after skipInputSpace). On success stores it
// in value, moves position past it and returns true. Returns false when there
// is no digit or the number does not fit an int.
bool parseInt(std::string_view text, std::size_t& position, int& value);

// Collects an input line, byte by byte, as a short text that skipInputSpace
// and parseInt read with exactly the results they give on the whole line, so
// a line of any length is held in little memory: a run of white space
// becomes one blank, leading zeros go, a number is cut once it has more
// digits than any int, and nothing after the first place where a read fails
// is kept (a failed read drops the rest of its line). What stays grows only
// with the numbers still to be read.
class ExtractionText {
 public:
  void clear();
  void add(char c);
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  enum class State { between, sign, digits, failed };

  std::string text_;
  State state_ = State::between;
  std::size_t digitsStart_ = 0;
};

// Reads an int from text the way formatted stream extraction of an int does
// in the classic locale: leading white space is skipped, then an optional
// sign and decimal digits; the first other character ends the number.
#pragma once

#include <cstddef>
#include <deque>
#include <string_view>

// True for the characters formatted extraction skips: blank, \t \n \v \f \r.
bool isInputSpace(char c);

// Parses the number at position (after white space). On success stores it
// in value, moves position past it and returns true. Returns false when there
// is no digit or the number does not fit an int.
bool parseInt(std::string_view text, std::size_t& position, int& value);

// The numbers an input line still holds for later reads. The line is added
// byte by byte and kept as a short text that gives exactly the reads that
// skipping white space and parseInt give on the whole line: a run of white space
// becomes one blank, leading zeros go, a number is cut once it has more
// digits than any int, and nothing after the first place where a read fails
// is kept (a failed read drops the rest of its line). So white space, zeros
// and text that no read can use cost nothing, and a number costs about its
// own text until it is read: the text is held in small blocks, never copied
// to grow, and each read releases what it took.
class ExtractionText {
 public:
  enum class Read {
    number,      // a number was taken
    notANumber,  // the next read fails; the rest of the line is dropped
    nothing,     // the line has nothing left to read
  };

  // Drops the text; the memory of a long one goes back.
  void clear();
  // Appends the line's next byte; may throw std::bad_alloc, after which the
  // text holds the line up to that byte.
  void add(char c);
  // Appends the bytes of text, as add does one by one.
  void add(std::string_view text);
  // The next read, as formatted extraction of an int makes it.
  Read take(int& value);
  // The bytes held for reads still to come.
  [[nodiscard]] std::size_t size() const { return text_.size(); }

 private:
  enum class State { between, sign, digits, failed };

  std::deque<char> text_;
  State state_ = State::between;
  std::size_t digitsStart_ = 0;
  bool long_ = false;  // the text has been long since it was last released
};

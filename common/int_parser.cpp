#include "int_parser.h"

#include <array>
#include <cstdint>
#include <limits>
#include <new>

bool isInputSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool parseInt(std::string_view text, std::size_t& position, int& value) {
  std::size_t at = position;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // The magnitude is collected in 64 bits and stops growing once it is past
  // any int, so hundreds of digits neither overflow nor slow anything down.
  constexpr std::uint64_t kLimit = std::uint64_t{std::numeric_limits<int>::max()} + 1;
  std::uint64_t magnitude = 0;
  std::size_t digits = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    if (magnitude <= kLimit) {
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    ++at;
    ++digits;
  }
  if (digits == 0) {
    return false;
  }
  if (magnitude > (negative ? kLimit : kLimit - 1)) {
    return false;
  }
  value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<int>(magnitude);
  position = at;
  return true;
}

namespace {
// Significant digits past which a number is out of range whatever they are:
// 10^10 is more than any int.
constexpr std::size_t kMaxSignificantDigits = 11;

// Past this many bytes a text has grown an index of blocks worth releasing.
constexpr std::size_t kLongText = std::size_t{64} * 1024;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

void ExtractionText::clear() {
  text_.clear();  // keeps one block, so short lines allocate nothing
  if (long_) {
    // The index of blocks a long line needed goes too: clear() keeps it.
    // Without memory for a fresh text the cleared one serves as well.
    try {
      std::deque<char>().swap(text_);
      long_ = false;
    } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): the cleared text is kept
    }
  }
  state_ = State::between;
  digitsStart_ = 0;
}

ExtractionText::Read ExtractionText::take(int& value) {
  while (!text_.empty() && text_.front() == ' ') {
    text_.pop_front();
  }
  if (text_.empty()) {
    return Read::nothing;
  }
  // A sign and every digit the text keeps of a number: it cuts a number at
  // kMaxSignificantDigits, one more digit than any int has.
  std::array<char, kMaxSignificantDigits + 1> number{};
  std::size_t length = 0;
  if (text_.front() == '+' || text_.front() == '-') {
    number[length++] = text_.front();
    text_.pop_front();
  }
  while (!text_.empty() && isDigit(text_.front()) && length < number.size()) {
    number[length++] = text_.front();
    text_.pop_front();
  }
  std::size_t position = 0;
  if (!parseInt(std::string_view(number.data(), length), position, value)) {
    clear();
    return Read::notANumber;
  }
  return Read::number;
}

void ExtractionText::add(std::string_view text) {
  for (std::size_t i = 0; i < text.size() && state_ != State::failed; ++i) {
    add(text[i]);
  }
}

void ExtractionText::add(char c) {
  switch (state_) {
    case State::failed:
      return;
    case State::between:
      // At the start of the line, or after a blank that is already kept.
      if (isInputSpace(c)) {
        return;
      }
      break;
    case State::sign:
      if (!isDigit(c)) {
        state_ = State::failed;  // the sign alone fails its read
        return;
      }
      break;
    case State::digits:
      if (isDigit(c)) {
        if (text_.size() - digitsStart_ == 1 && text_.back() == '0') {
          text_.pop_back();  // a leading zero
        }
        text_.push_back(c);
        if (text_.size() - digitsStart_ >= kMaxSignificantDigits) {
          state_ = State::failed;
        }
        return;
      }
      if (isInputSpace(c)) {
        text_.push_back(' ');
        state_ = State::between;
        return;
      }
      break;
  }
  // The start of a read: a sign, a first digit, or a character it fails on.
  text_.push_back(c);
  long_ = long_ || text_.size() > kLongText;
  if (c == '+' || c == '-') {
    state_ = State::sign;
  } else if (isDigit(c)) {
    digitsStart_ = text_.size() - 1;
    state_ = State::digits;
  } else {
    state_ = State::failed;
  }
}

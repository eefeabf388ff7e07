// Input bytes from memory, for in-process sessions: each byte of the string
// once, in order, then kEndOfInput for good. No call ever waits, whatever the
// wait asked for, so a scripted session never times out halfway through a
// key: bytes of one key in the string always arrive together, and all of the
// rest has arrived at once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "byte_source.h"

class StringByteSource final : public ByteSource {
 public:
  explicit StringByteSource(std::string bytes) : bytes_(std::move(bytes)) {}

  int peek(InputWait /*wait*/) override {
    return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_]) : kEndOfInput;
  }
  int next() override {
    int byte = peek(kNoWait);
    if (byte != kEndOfInput) {
      ++position_;
    }
    return byte;
  }
  std::string_view arrived() override { return std::string_view(bytes_).substr(position_); }
  void consume(std::size_t count) override {
    position_ += std::min(count, bytes_.size() - position_);
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

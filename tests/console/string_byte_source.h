// Input bytes from memory, for in-process sessions. A peek past the end
// reports the end at once: a scripted session never waits.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "byte_source.h"

class StringByteSource final : public ByteSource {
 public:
  explicit StringByteSource(std::string bytes) : bytes_(std::move(bytes)) {}

  int peek(int /*waitMillis*/) override {
    return position_ < bytes_.size() ? static_cast<unsigned char>(bytes_[position_]) : kEnd;
  }
  int next() override {
    int byte = peek(0);
    if (byte != kEnd) {
      ++position_;
    }
    return byte;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

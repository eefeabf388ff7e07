// Input bytes that arrive at set times on a clock of its own, for the
// decoder's waits: a peek waits on that clock (no real time passes) and
// either sees the next byte, when it arrives within the wait, or runs out.
// It counts the waits that ran out, so a test can tell how long a key kept
// the reader waiting without timing anything. After the last byte the input
// ends.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"

class TimedByteSource final : public ByteSource {
 public:
  // Bytes that arrive together, at a time in milliseconds from the start.
  struct Arrival {
    InputWait at;
    std::string bytes;
  };

  explicit TimedByteSource(const std::vector<Arrival>& arrivals) {
    for (const auto& arrival : arrivals) {
      for (const char byte : arrival.bytes) {
        times_.push_back(arrival.at);
        bytes_.push_back(byte);
      }
    }
  }

  int peek(InputWait wait) override {
    if (position_ == bytes_.size()) {
      return kEndOfInput;
    }
    const InputWait due = times_[position_];
    if (due > now_) {
      if (wait != kWaitForever && due - now_ > wait) {
        now_ += wait;
        if (wait > kNoWait) {
          ++waitsRunOut_;
        }
        return kTimeout;
      }
      now_ = due;
    }
    return static_cast<unsigned char>(bytes_[position_]);
  }

  int next() override {
    const int byte = peek(kWaitForever);
    if (byte != kEndOfInput) {
      ++position_;
    }
    return byte;
  }

  // The bytes that have come by now, from the next one on.
  std::string_view arrived() override {
    std::size_t end = position_;
    while (end < bytes_.size() && times_[end] <= now_) {
      ++end;
    }
    return std::string_view(bytes_).substr(position_, end - position_);
  }

  void consume(std::size_t count) override { position_ += std::min(count, arrived().size()); }

  // How many peeks waited their whole wait, longer than none, and saw nothing.
  [[nodiscard]] int waitsRunOut() const { return waitsRunOut_; }

 private:
  std::vector<InputWait> times_;  // each byte's arrival, in order
  std::string bytes_;
  std::size_t position_ = 0;
  InputWait now_{0};
  int waitsRunOut_ = 0;
};

// Text written in place (a TextRoom) collected in a string. Each room it
// hands out is exactly as large as asked for, so that a writer that asks for
// too little room writes past it (and the address sanitizer or the check in
// keep() sees it), and every request is recorded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "text_room.h"

class StringRoom final : public TextRoom {
 public:
  std::span<char> room(std::size_t bytes) override {
    largestRequest_ = std::max(largestRequest_, bytes);
    ++requests_;
    room_ = std::make_unique<char[]>(bytes);  // its own allocation: overruns are caught
    roomBytes_ = bytes;
    return {room_.get(), bytes};
  }
  void keep(std::size_t bytes) override {
    if (bytes == 0) {
      return;
    }
    if (bytes > roomBytes_) {
      throw std::logic_error("kept more than the room handed out");
    }
    text_.append(room_.get(), bytes);
    roomBytes_ = 0;  // a room is kept once
  }

  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] std::size_t largestRequest() const { return largestRequest_; }
  [[nodiscard]] int requests() const { return requests_; }

 private:
  std::unique_ptr<char[]> room_;
  std::size_t roomBytes_ = 0;
  std::string text_;
  std::size_t largestRequest_ = 0;
  int requests_ = 0;
};

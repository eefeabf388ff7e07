// Screen text collected in memory, for in-process sessions.
#pragma once

#include <string>
#include <string_view>

#include "output_sink.h"

class StringSink final : public OutputSink {
 public:
  void put(std::string_view text) override { text_.append(text); }
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  std::string text_;
};

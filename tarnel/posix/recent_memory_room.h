// A reading of the memory room, used again while it is recent: the clock
// and the reading are the caller's, so that a test can move the one and
// count the other.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

class RecentMemoryRoom {
 public:
  using Clock = std::chrono::steady_clock;
  using Reading = std::function<std::optional<std::uint64_t>()>;
  using Now = std::function<Clock::time_point()>;

  // Reads through read the first time, and again whenever the last reading
  // is freshFor old or older by now.
  RecentMemoryRoom(Reading read, Now now, Clock::duration freshFor);

  std::optional<std::uint64_t> get();

 private:
  Reading read_;
  Now now_;
  Clock::duration freshFor_;
  std::optional<std::uint64_t> room_;
  std::optional<Clock::time_point> readAt_;
};

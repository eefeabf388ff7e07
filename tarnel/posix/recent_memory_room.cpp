/*
 * Serves a cached reading until it ages out.
 */
#include "recent_memory_room.h"

#include <utility>

RecentMemoryRoom::RecentMemoryRoom(Reading read, Now now, Clock::duration freshFor)
    : read_(std::move(read)), now_(std::move(now)), freshFor_(freshFor) {}

std::optional<std::uint64_t> RecentMemoryRoom::get() {
  const Clock::time_point now = now_();
  if (!readAt_ || now - *readAt_ >= freshFor_) {
    room_ = read_();
    // A throwing read_() skips this, so the next call retries; nullopt is cached too.
    readAt_ = now;
  }
  return room_;
}

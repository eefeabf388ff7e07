// Text written in place at the end of a buffer, for long texts made piece by
// piece (tarnel's listings): the writer asks for free room, writes into it,
// then keeps what it wrote. The text is neither built whole first nor copied
// on its way to the buffer.
#pragma once

#include <cstddef>
#include <span>

// The most room one request may ask for.
inline constexpr std::size_t kMaxRoomRequest = 4096;

class TextRoom {
 public:
  TextRoom() = default;
  TextRoom(const TextRoom&) = delete;
  TextRoom& operator=(const TextRoom&) = delete;
  virtual ~TextRoom() = default;

  // Free room of at least `bytes` (at most kMaxRoomRequest) after the text
  // kept so far; it stays valid until the next call on this object.
  virtual std::span<char> room(std::size_t bytes) = 0;
  // Keeps the first `bytes` of the room last handed out as written text.
  virtual void keep(std::size_t bytes) = 0;
};

/*
 * Takes the smaller figure, since new memory must fit both.
 */
#include "system_memory_room.h"

#include <algorithm>

std::uint64_t systemMemoryRoom(const MEMORYSTATUSEX& status) {
  return std::min<std::uint64_t>(status.ullAvailPageFile, status.ullAvailVirtual);
}

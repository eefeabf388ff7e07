// Which of GlobalMemoryStatusEx's figures bound the memory the process can
// count on, apart from the system call so that each choice can be checked
// (under wine the figures are the Linux host's, and cannot be set).
#pragma once

#include <windows.h>

#include <cstdint>

// The least of what the system can commit now (ullAvailPageFile: its commit
// limit, memory and page files, less what every process has committed; the
// counterpart of Linux's available memory and free swap) and the address
// space the process has left (ullAvailVirtual). The physical memory, total
// or free, is no bound of its own: the commit room is what a commit can get.
std::uint64_t systemMemoryRoom(const MEMORYSTATUSEX& status);

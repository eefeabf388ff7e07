// Control sequences the console writes to a terminal that understands them
// (not to a dumb terminal, a pipe or a file).
#pragma once

#include <string_view>

// Cursor home, then erase the whole screen.
inline constexpr std::string_view kClearScreenCodes = "\x1b[H\x1b[2J";

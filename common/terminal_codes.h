// Control sequences the console writes to a terminal that understands them.
#pragma once

#include <string_view>

// Cursor home, then erase the whole screen.
inline constexpr std::string_view kClearScreenCodes = "\x1b[H\x1b[2J";

// Reads an int from text the way formatted stream extraction of an int does
// in the classic locale: leading white space is skipped, then an optional
// sign and decimal digits; the first other character ends the number.
#pragma once

#include <cstddef>
#include <string_view>

// True for the characters formatted extraction skips: blank, \t \n \v \f \r.
bool isInputSpace(char c);

// Skips white space from position onwards; returns the new position.
std::size_t skipInputSpace(std::string_view text, std::size_t position);

// Parses the number at position (after skipInputSpace). On success stores it
// in value, moves position past it and returns true. Returns false when there
// is no digit or the number does not fit an int.
bool parseInt(std::string_view text, std::size_t& position, int& value);

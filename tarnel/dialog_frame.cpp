/*
 * Builds command screens out of console writes and turns typed keys and numbers into values the
 * dialogs can act on. Text goes straight to the console that is passed in, and no state is kept
 * between calls. A number read that fails writes its own line and comes back empty, so a caller
 * only has to test the optional and end.
 */
#include "dialog_frame.h"

#include <array>
#include <charconv>
#include <limits>

char lowerCaseKey(int code) {
  // Masking comes first, so a code above 255 is compared by its low byte; 'W' (87) then becomes 87
  // - 65 + 97 = 119, 'w'.
  auto low = static_cast<unsigned char>(static_cast<unsigned>(code) & 0xffU);
  if (low >= 'A' && low <= 'Z') {
    low = static_cast<unsigned char>(low - 'A' + 'a');
  }
  return static_cast<char>(low);
}

void writeHeading(Console& console, char key, std::string_view title) {
  console.clearScreen();
  console.write("[");
  console.write(std::string_view(&key, 1));
  console.write(title);
  console.write("\n\n");
}

bool writeListing(Console& console, const wiktor& table) {
  return table.show(console) == 0;
}

void writeNumber(Console& console, int value) {
  // A sign and every digit of the most negative int.
  std::array<char, std::numeric_limits<int>::digits10 + 2> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  static_cast<void>(error);  // the buffer holds every int
  console.write(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

std::optional<int> readValue(Console& console) {
  int value = 0;
  switch (console.readNumber(value)) {
    case NumberRead::ok:
      return value;
    case NumberRead::notANumber:
      console.write("\nBlad danych! (to nie jest liczba)\n");
      return std::nullopt;
    case NumberRead::endOfInput:
      // Nothing was typed to end the prompt's line; end it here.
      console.write("\n");
      return std::nullopt;
  }
  return std::nullopt;
}

void pause(Console& console) {
  console.readKey();
}

int lengthOrZero(const wiktor& table, int v) {
  // The number is tested before it indexes sizes, so v may be any int a person typed.
  return isVectorNumber(table, v) ? table.sizes[v] : 0;
}

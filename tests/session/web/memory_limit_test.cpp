// tarnel with a small WebAssembly memory (a build of it whose memory starts
// at 8 MB and may grow to 16 MB only): an allocation whose grow is refused,
// as a browser refuses one, fails the command with its error line, the
// table stays whole, and the session goes on to its normal end; nothing
// aborts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/many_numbers_line.h"
#include "support/reference_screens.h"
#include "support/screen_text.h"
#include "support/web/web_run_options.h"

namespace {

constexpr int kLongVector = 900'000;

// The table after the random command: vector 1 of three, vector 2 of
// kLongVector elements, each seeded from its number.
std::string tableListing() {
  std::string listing = "wektor 1: [10] [11] [12] \nwektor 2: ";
  for (int i = 0; i < kLongVector; ++i) {
    listing += "[" + std::to_string(20 + i) + "] ";
  }
  return listing + "\n";
}

testsupport::ProcessResult runWithSmallMemory(const std::string& keys) {
  testsupport::WebRunOptions options;
  options.timeout = std::chrono::seconds(60);
  return testsupport::runProgram(TARNEL_SMALL_MEMORY_BINARY, keys, options);
}

TEST(MemoryLimit, FailedSumLeavesTheTableAndTheSessionGoesOn) {
  // A long vector fits (the random command checks its rebuild against the
  // memory's room); the sum of it with itself into a new vector, which no
  // check guards, needs more than the memory may grow to. Then the sizes
  // dialog lists the table and finds no third vector.
  const std::string length = std::to_string(kLongVector);
  const std::string keys =
      "13\nx"
      "l1\n" +
      length + "\n" + length +
      "\nx"
      "a2\n2\nTx"
      "s3\nxq";
  const testsupport::ProcessResult result = runWithSmallMemory(keys);

  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  const std::string& screen = result.output;
  EXPECT_EQ(replyAfter(screen, "utworzyc nowy wektor? [T/N]: "),
            "\nBlad danych! (za malo pamieci)\n");
  const std::string sizes = "[s] Rozmiar wektora\n\n";
  EXPECT_TRUE(replyAfter(screen, sizes) == tableListing() + "\nRozmiar ktorego wektora : " +
                                               "\nBlad danych! (Wektor nie istnieje)\n")
      << replyAfter(screen, sizes).substr(0, 300);
  EXPECT_EQ(screen.substr(screen.size() - 4), "EXIT");
}

// The add dialog given that line must write what it writes for a line that
// fails to read, with the memory error line in place of the number error
// line; the keys after the line are read as keys.
TEST(MemoryLimit, NumberLineBeyondMemoryIsRefusedAndNotReadAsKeys) {
  const std::string before = "13\nx1";
  const std::string after = "xwxq";
  std::string expected = tarnelScreen(before + "\x01\n" + after);
  const std::string numberError = "Blad danych! (to nie jest liczba)";
  const std::size_t at = expected.find(numberError);
  ASSERT_NE(at, std::string::npos);
  expected.replace(at, numberError.size(), "Blad danych! (za malo pamieci)");

  const testsupport::ProcessResult result =
      runWithSmallMemory(before + manyNumbers() + "\n" + after);

  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output.size(), expected.size());
  EXPECT_TRUE(result.output == expected) << result.output.substr(0, 3000);
}

// The layer holds the reserve, and the handler that spends it, before the
// program runs: without it, the first std::bad_alloc with the heap full
// would have no room of its own.
TEST(MemoryLimit, ReserveIsHeldWhenTheProgramStarts) {
  const testsupport::ProcessResult result =
      testsupport::runProgram(RESERVE_PROBE_BINARY, "", testsupport::WebRunOptions{});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output, "reserve held\n");
}

}  // namespace

// tarnel under a small address-space limit, as `ulimit -v` sets one: a
// request that memory cannot hold fails with its error line, the table stays
// whole, and the session goes on to its normal end.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "support/counting_allocator.h"
#include "support/many_numbers_line.h"
#include "support/posix/least_address_space.h"
#include "support/posix/posix_run_options.h"
#include "support/reference_screens.h"
#include "support/screen_text.h"

namespace {

constexpr int kEmptyVectors = 400'000;

// The least address space tarnel starts and ends in (about 6 MB on one
// machine) plus the room a test gives it: the limits hold wherever the C
// library, the C++ runtime and the program itself are of another size.
std::uint64_t addressSpaceWithRoom(std::uint64_t room) {
  static const std::uint64_t startUp =
      testsupport::leastAddressSpaceToRun(TARNEL_BINARY, "q", tarnelScreen("q"));
  EXPECT_NE(startUp, 0U) << "tarnel does not run even under 1 GiB";
  return startUp + room;
}

std::string tableListing() {
  std::string listing = "wektor 1: [10] [11] [12] \n";
  for (int k = 2; k <= kEmptyVectors + 1; ++k) {
    listing += "wektor " + std::to_string(k) + ": \n";
  }
  return listing;
}

TEST(MemoryLimit, FailedCommandsLeaveTheTableAndTheSessionGoesOn) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
  // A vector of three, then many empty ones: their listing is short, but a
  // rebuild holds three copies of every slot, more than the room of 42 MB.
  // The request too large for any machine is refused before anything is
  // allocated; the sum into a new vector runs out of memory in its rebuild.
  const std::string keys =
      "13\nx"
      "l" +
      std::to_string(kEmptyVectors) +
      "\n0\n0\nx"
      "l100000000\n5\n5\nx"
      "a1\n1\nTx"
      "wxq";
  testsupport::PosixRunOptions options;
  options.timeout = std::chrono::seconds(60);
  options.addressSpaceBytes = addressSpaceWithRoom(42U << 20U);
  const testsupport::ProcessResult result = testsupport::runProgram(TARNEL_BINARY, keys, options);

  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  const std::string& screen = result.output;
  const std::string randomHeading = "[l] Utwoz losowo wektory";
  const std::size_t secondUse = screen.find(randomHeading, screen.find(randomHeading) + 1);
  ASSERT_NE(secondUse, std::string::npos);
  EXPECT_EQ(replyAfter(screen, "Maksymalny rozmiar : ", secondUse),
            "Blad danych! (za malo pamieci)");
  EXPECT_EQ(replyAfter(screen, "utworzyc nowy wektor? [T/N]: "),
            "\nBlad danych! (za malo pamieci)\n");
  EXPECT_EQ(replyAfter(screen, "[w] Wyswietl biezace wektory\n\n"), tableListing());
}

// The session with a line of the given text between its keys, and the
// reference session run in-process with a line that fails to read instead:
// a line that memory cannot hold must give the same screens, with the
// memory error line in place of the number error line.
struct LineSession {
  std::string keys;
  std::string expected;
};

LineSession sessionWithLine(const std::string& line, const std::string& lineEnd) {
  // A vector of three, the add dialog given the line, the key that ends the
  // command, then a listing of the table.
  const std::string before = "13\nx1";
  const std::string after = "xwxq";
  std::string expected = tarnelScreen(before + "\x01\n" + after);
  const std::string numberError = "Blad danych! (to nie jest liczba)";
  const std::size_t at = expected.find(numberError);
  if (at != std::string::npos) {
    expected.replace(at, numberError.size(), "Blad danych! (za malo pamieci)");
  }
  return {before + line + lineEnd + after, expected};
}

TEST(MemoryLimit, NumberLineBeyondMemoryIsRefusedAndNotReadAsKeys) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
  const LineSession session = sessionWithLine(manyNumbers(), "\n");
  testsupport::PosixRunOptions options;
  options.timeout = std::chrono::seconds(60);
  // Room of 26 MB, far less than the number line needs.
  options.addressSpaceBytes = addressSpaceWithRoom(26U << 20U);
  const testsupport::ProcessResult result =
      testsupport::runProgram(TARNEL_BINARY, session.keys, options);

  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "");
  EXPECT_EQ(result.output.size(), session.expected.size());
  EXPECT_TRUE(result.output == session.expected) << result.output.substr(0, 3000);
}

}  // namespace

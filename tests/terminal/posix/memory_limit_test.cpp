// A number pasted at tarnel's prompt that memory cannot hold, while its
// input is a terminal: the command is refused and nothing of the paste is
// read as keys.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "support/counting_allocator.h"
#include "support/posix/least_address_space.h"
#include "support/posix/pty_session.h"
#include "support/reference_screens.h"
#include "terminal/posix/terminal_screens.h"

namespace {

using testsupport::kClear;
using testsupport::kMenuEnd;
using testsupport::kWait;

TEST(MemoryLimitAtATerminal, PastedLineBeyondMemoryIsRefusedAndNotReadAsKeys) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
  // Room of 10 MB beyond the least address space tarnel starts and ends in:
  // the line editor cannot hold the paste below.
  const std::uint64_t startUp =
      testsupport::leastAddressSpaceToRun(TARNEL_BINARY, "q", tarnelScreen("q"));
  ASSERT_NE(startUp, 0U) << "tarnel does not run even under 1 GiB";
  const std::uint64_t limitKiB = (startUp + (std::uint64_t{10} << 20U)) >> 10U;
  testsupport::PtySessionOptions options;
  options.arguments = {"-c", R"(ulimit -v "$1" && exec "$0")", TARNEL_BINARY,
                       std::to_string(limitKiB)};
  testsupport::PtySession session("/bin/sh", options);
  const std::string menu = session.readUntil(kMenuEnd, kWait);  // with its clear codes
  ASSERT_TRUE(menu.ends_with(kMenuEnd)) << menu;
  session.send("1");
  const std::string prompt = "Podaj dlugosc wektora : ";
  ASSERT_NE(session.readUntil(prompt, kWait).find(prompt), std::string::npos);

  // A number of 10 MB.
  constexpr std::size_t kPasteBytes = 10'000'000;
  std::string paste;
  paste.resize(kPasteBytes, '7');
  session.paste(paste + "\r", kWait);
  const std::string error = "\r\nBlad danych! (za malo pamieci)\r\n";
  const std::string reply = session.readUntil(error, kWait);
  // The digits the line editor could hold are echoed, the rest is not.
  const std::size_t echoed = reply.find_first_not_of('7');
  EXPECT_LT(echoed, kPasteBytes);
  EXPECT_EQ(reply.substr(echoed), error);

  // The key that ends the command is the one after the line; the table is
  // still empty.
  session.send("xw");
  const std::string listing = "Brak zdefiniowanych wektorow!\r\n";
  EXPECT_EQ(session.readUntil(listing, kWait),
            menu + kClear + "[w] Wyswietl biezace wektory\r\n\r\n" + listing);
  session.send("xq");
  const std::optional<int> status = session.waitForExit(kWait);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(testsupport::exitCodeOf(*status), 0);
  testsupport::expectModesAsAtStart(session);
}

}  // namespace

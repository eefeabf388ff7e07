// A number pasted at tarnel's prompt that memory cannot hold, while its
// input is a terminal: the command is refused and nothing of the paste is
// read as keys.
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>

#include "support/counting_allocator.h"
#include "support/posix/pty_session.h"
#include "terminal/posix/terminal_screens.h"

namespace {

using testsupport::kClear;
using testsupport::kMenuEnd;
using testsupport::kWait;

TEST(MemoryLimitAtATerminal, PastedLineBeyondMemoryIsRefusedAndNotReadAsKeys) {
#if !COUNTING_ALLOCATOR_ACTIVE
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
  testsupport::PtySessionOptions options;
  options.arguments = {"-c", R"(ulimit -v 16384 && exec "$0")", TARNEL_BINARY};
  testsupport::PtySession session("/bin/sh", options);
  const std::string menu = session.readUntil(kMenuEnd, kWait);  // with its clear codes
  ASSERT_TRUE(menu.ends_with(kMenuEnd)) << menu;
  session.send("1");
  const std::string prompt = "Podaj dlugosc wektora : ";
  ASSERT_NE(session.readUntil(prompt, kWait).find(prompt), std::string::npos);

  // A number of 10 MB: under 16 MiB the line editor cannot hold it.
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

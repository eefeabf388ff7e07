// The random dialog's largest request, run in a child under an
// address-space limit: as many vectors as the table can number pass the
// memory check of a machine with room for them, and then their lengths'
// allocation fails at once, untouched. The command loop reports that on a
// line of its own; a request the dialog itself refused would end without
// the line end.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/memory_ceilings.h"
#include "support/screen_text.h"
#include "wiktor.h"

namespace {

std::time_t fixedSecond() {
  return 1'700'000'000;
}

// The reply to the largest request, written to standard error; exits 0 when
// it is the report of a failed allocation.
[[noreturn]] void replyUnderAddressSpaceLimit() {
  constexpr rlim_t kFourGibibytes = rlim_t{4} << 30U;
  const rlimit limit{kFourGibibytes, kFourGibibytes};
  ::setrlimit(RLIMIT_AS, &limit);
  wiktor table;
  ScriptedConsole console("l" + std::to_string(INT32_MAX) + "\n0\n0\nx");
  runTarnel(console, table, fixedSecond, unlimitedMemory);
  const std::string reply = replyAfter(console.output(), "Maksymalny rozmiar : ");
  static_cast<void>(std::fputs(reply.c_str(), stderr));
  std::exit(reply == "\nBlad danych! (za malo pamieci)\n" ? 0 : 1);
}

TEST(RandomDialogAllocation, AsManyVectorsAsCanBeNumberedAreTried) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow needs more address space than the limit leaves";
#endif
  EXPECT_EXIT(replyUnderAddressSpaceLimit(), testing::ExitedWithCode(0), "");
}

}  // namespace

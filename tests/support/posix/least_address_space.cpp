/*
 * Measures a program's memory need by running it repeatedly under different address-space limits
 * and halving the interval between failure and success.
 */
#include "support/posix/least_address_space.h"

#include "support/posix/posix_run_options.h"

namespace testsupport {

namespace {

bool runsUnder(std::uint64_t limit, const std::string& program, const std::string& input,
               const std::string& expectedOutput) {
  PosixRunOptions options;
  options.addressSpaceBytes = limit;
  const ProcessResult result = runProgram(program, input, options);
  return !result.timedOut && result.exitStatus == 0 && result.output == expectedOutput;
}

}  // namespace

std::uint64_t leastAddressSpaceToRun(const std::string& program, const std::string& input,
                                     const std::string& expectedOutput) {
  constexpr std::uint64_t kPrecision = std::uint64_t{64} << 10U;
  std::uint64_t fails = 0;
  std::uint64_t runs = std::uint64_t{1} << 30U;
  if (!runsUnder(runs, program, input, expectedOutput)) {
    return 0;
  }
  // Invariant: the program ran under runs, while fails is 0 or a limit it failed under. Both are
  // multiples of 64 KiB, so a gap above 64 KiB is at least 128 KiB and the rounded-down middle
  // lies strictly between them. The first middle is 512 MiB.
  while (runs - fails > kPrecision) {
    const std::uint64_t middle = (fails + runs) / 2 / kPrecision * kPrecision;
    if (runsUnder(middle, program, input, expectedOutput)) {
      runs = middle;
    } else {
      fails = middle;
    }
  }
  return runs;
}

}  // namespace testsupport

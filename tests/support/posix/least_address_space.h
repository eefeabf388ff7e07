// The least address-space limit (RLIMIT_AS, as `ulimit -v`) under which a
// program runs a short session: what a test of running out of memory adds
// its own room to, rather than fixing a limit that one machine's C library,
// C++ runtime and program size happen to fit.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// Found by bisection over runs of program with the given input, each of
// which must write exactly expectedOutput and exit with status 0; to 64 KiB.
// 0 when it does not run so even without a limit worth the name (1 GiB).
std::uint64_t leastAddressSpaceToRun(const std::string& program, const std::string& input,
                                     const std::string& expectedOutput);

}  // namespace testsupport

// The failures that stop a program on the standard console, each with the
// reason its error line gives: for the in-process test of program_failure
// and for the test of a whole standard console (POSIX, in a child).
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <stdexcept>
#include <string>

#include "byte_source.h"

namespace testsupport {

struct FailureCase {
  const char* name;
  void (*fail)();
  const char* reason;
};

inline void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

inline const FailureCase kProgramFailures[] = {
    {"ReadError", [] { throw InputError("cannot read standard input: Bad"); },
     "cannot read standard input: Bad"},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, "out of memory"},
    {"OtherError", [] { throw std::length_error("too long"); }, "too long"},
};

inline std::string failureName(const testing::TestParamInfo<FailureCase>& info) {
  return info.param.name;
}

}  // namespace testsupport

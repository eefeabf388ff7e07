// The batch of console events a read asks for doubles after every full read
// (a paste), up to 65,536 events, and stays as it is otherwise: a paste read
// in small batches costs time in proportion to its size squared, which only
// the benchmark would show. A read the console refuses is an input error.
#include "console_key_source.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "byte_source.h"

namespace {

struct BatchCase {
  const char* name;
  std::size_t batch;
  std::size_t count;  // events the read gave
  std::size_t next;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
  *os << c.name;
}

class BatchAfterRead : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchAfterRead, DoublesOnlyAfterAFullRead) {
  EXPECT_EQ(batchAfterRead(GetParam().batch, GetParam().count), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Reads, BatchAfterRead,
                         ::testing::Values(BatchCase{"OneKey", 4096, 2, 4096},
                                           BatchCase{"NoEvent", 4096, 0, 4096},
                                           BatchCase{"OneShortOfFull", 4096, 4095, 4096},
                                           BatchCase{"FirstFullBatch", 4096, 4096, 8192},
                                           BatchCase{"LaterFullBatch", 16384, 16384, 32768},
                                           BatchCase{"LastDoubling", 32768, 32768, 65536},
                                           BatchCase{"LargestStays", 65536, 65536, 65536},
                                           BatchCase{"LargestPartlyFilled", 65536, 100, 65536}),
                         [](const ::testing::TestParamInfo<BatchCase>& info) {
                           return std::string(info.param.name);
                         });

// An event set once stands in for a console with input waiting: the wait
// returns at once, and the read, which the handle is not a console's, fails.
// Were the failure lost, the wait would run out with nothing read.
TEST(ConsoleKeySourceRead, AReadTheConsoleRefusesIsAnInputError) {
  HANDLE signalledOnce = ::CreateEventW(nullptr, FALSE, TRUE, nullptr);
  ASSERT_NE(signalledOnce, nullptr);
  ConsoleKeySource source(signalledOnce);
  EXPECT_THROW(static_cast<void>(source.peek(InputWait{50})), InputError);
  ::CloseHandle(signalledOnce);
}

}  // namespace

// Standard input and output over pipe handles: bytes pass exactly (no
// carriage return added, 0x1A no end of input), the ends of a pipe end the
// input, and a pipe without a reader is the error the Linux build reports.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "handle_byte_source.h"
#include "handle_output_sink.h"

namespace {

struct PipeHandles {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  PipeHandles() { EXPECT_NE(::CreatePipe(&read, &write, nullptr, 0), 0); }
  PipeHandles(const PipeHandles&) = delete;
  PipeHandles& operator=(const PipeHandles&) = delete;
  ~PipeHandles() {
    closeRead();
    closeWrite();
  }
  void closeRead() {
    if (read != nullptr) {
      ::CloseHandle(read);
      read = nullptr;
    }
  }
  void closeWrite() {
    if (write != nullptr) {
      ::CloseHandle(write);
      write = nullptr;
    }
  }
};

const std::string kAwkwardBytes("1\r\n\x1a\n\0\xff\xb3\n", 9);

std::string readToEnd(ByteSource& source) {
  std::string bytes;
  for (int byte = source.next(); byte != kEndOfInput; byte = source.next()) {
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

TEST(HandleStreams, OutputAndInputPassEveryByteUnchanged) {
  PipeHandles pipe;
  HandleOutputSink(pipe.write).put(kAwkwardBytes);
  pipe.closeWrite();
  HandleByteSource source(pipe.read);
  EXPECT_EQ(readToEnd(source), kAwkwardBytes);
  EXPECT_EQ(source.next(), kEndOfInput);  // and stays ended
}

TEST(HandleStreams, PeekWithoutWaitSeesAnEmptyPipeThenItsBytesThenItsEnd) {
  PipeHandles pipe;
  HandleByteSource source(pipe.read);
  EXPECT_EQ(source.peek(kNoWait), ByteSource::kTimeout);
  EXPECT_EQ(source.peek(InputWait{20}), ByteSource::kTimeout);
  HandleOutputSink(pipe.write).put("q");
  EXPECT_EQ(source.peek(kNoWait), 'q');
  EXPECT_EQ(source.next(), 'q');
  pipe.closeWrite();
  EXPECT_EQ(source.peek(kNoWait), kEndOfInput);
}

TEST(HandleStreams, AMissingInputIsAnEmptyOne) {
  HandleByteSource source(nullptr);
  EXPECT_EQ(source.peek(kNoWait), kEndOfInput);
  EXPECT_EQ(source.next(), kEndOfInput);
}

TEST(HandleStreams, WritingToAPipeWithoutReaderIsABrokenPipe) {
  PipeHandles pipe;
  pipe.closeRead();
  try {
    HandleOutputSink(pipe.write).put("menu\n");
    FAIL() << "no OutputError";
  } catch (const OutputError& error) {
    EXPECT_STREQ(error.what(), "cannot write to standard output: Broken pipe");
  }
}

TEST(HandleStreams, ABestEffortSinkDropsWhatItCannotWrite) {
  PipeHandles pipe;
  pipe.closeRead();
  EXPECT_NO_THROW(HandleOutputSink(pipe.write, /*bestEffort=*/true).put("12"));
}

}  // namespace

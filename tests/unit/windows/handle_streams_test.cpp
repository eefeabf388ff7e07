// Standard input and output over pipe handles: bytes pass exactly (no
// carriage return added, 0x1A no end of input), the ends of a pipe end the
// input, and a pipe without a reader is the error the Linux build reports.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

#include "handle_byte_source.h"
#include "handle_output_sink.h"

namespace {

struct PipeHandles {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  explicit PipeHandles(DWORD size = 0) { EXPECT_NE(::CreatePipe(&read, &write, nullptr, size), 0); }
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

// Another program may leave a pipe end non-blocking (PIPE_NOWAIT): a write
// to a full pipe then succeeds with nothing written, and a read of an empty
// one fails with ERROR_NO_DATA. Both wait, as on POSIX after EAGAIN.
void makeNonBlocking(HANDLE end) {
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  ASSERT_NE(::SetNamedPipeHandleState(end, &mode, nullptr, nullptr), 0);
}

TEST(HandleStreams, AWriteToAFullNonBlockingPipeWaitsForRoom) {
  PipeHandles pipe(4096);
  makeNonBlocking(pipe.write);
  const std::string text(std::size_t{256} * 1024, 'v');
  std::string received;
  std::thread reader([&pipe, &received] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the pipe fills first
    HandleByteSource source(pipe.read);
    received = readToEnd(source);
  });
  EXPECT_NO_THROW(HandleOutputSink(pipe.write).put(text));
  pipe.closeWrite();
  reader.join();
  EXPECT_EQ(received, text);
}

TEST(HandleStreams, AReadOfAnEmptyNonBlockingPipeWaitsForItsWriter) {
  PipeHandles pipe;
  makeNonBlocking(pipe.read);
  std::thread writer([&pipe] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    HandleOutputSink(pipe.write).put("12\n");
    pipe.closeWrite();
  });
  HandleByteSource source(pipe.read);
  std::string bytes;
  EXPECT_NO_THROW(bytes = readToEnd(source));
  writer.join();
  EXPECT_EQ(bytes, "12\n");
}

}  // namespace

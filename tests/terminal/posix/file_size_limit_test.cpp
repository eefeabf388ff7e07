// A file-size limit on tarnel's output while its input is a terminal.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/file_io.h"
#include "support/posix/pty_session.h"
#include "support/reference_screens.h"

namespace {

using std::chrono::milliseconds;

// At a terminal the terminal's mode comes back before the error is reported.
TEST(FileSizeLimitAtATerminal, RestoresTheTerminalAndReports) {
  const std::filesystem::path screenFile =
      std::filesystem::temp_directory_path() / ("unusual-io-" + std::to_string(::getpid()));
  testsupport::PtySessionOptions options;
  // One block of 512 bytes in a POSIX shell: the menu and the help screen fit,
  // the next menu does not.
  options.arguments = {"-c", R"(ulimit -f 1 && exec "$0" > "$1")", TARNEL_BINARY,
                       screenFile.string()};
  testsupport::PtySession session("/bin/sh", options);
  // A key is sent only while the program has the terminal in key mode, so
  // no key is echoed by the terminal itself.
  const auto keyModeIsOn = [&session] {
    for (int i = 0; i < 500; ++i) {
      if ((session.currentModes().c_lflag & (ICANON | ECHO)) == 0) {
        return true;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    return false;
  };
  std::optional<int> status;
  for (int i = 0; i < 20 && !status && keyModeIsOn(); ++i) {
    session.send("?");
    status = session.waitForExit(milliseconds(300));
  }
  if (!status) {
    // The last key's exit may still be under way on a slow or busy machine.
    status = session.waitForExit(milliseconds(10000));
  }
  session.readFor(milliseconds(100));
  const std::string screen = readFile(screenFile);
  std::filesystem::remove(screenFile);
  EXPECT_EQ(screen, tarnelScreen("??").substr(0, 512));
  ASSERT_TRUE(status.has_value()) << "still running";
  EXPECT_EQ(testsupport::exitCodeOf(*status), 1);
  EXPECT_EQ(session.transcript(), "tarnel: cannot write to standard output: File too large\r\n");
  testsupport::expectModesAsAtStart(session);
}

}  // namespace

// Session files for table-driven tests.
//
// Example sessions are two files of raw bytes, NAME.keys (the input) beside
// NAME.out (the exact output). Golden cases are one readable text file each,
// described in tests/golden/README.md:
//
//   free text saying what the case shows
//   -- keys --            (or several: -- keys LABEL --)
//   typed keys, escaped where not printable
//   -- output --          (always the last section)
//   the exact output, with {name} standing for a shared block of lines
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The NAMEs of every NAME.EXTENSION in directory (extension with its dot,
// such as ".keys"), sorted; empty when the directory is missing.
std::vector<std::string> fileStems(const std::filesystem::path& directory,
                                   std::string_view extension);

// A test name for a session: every character but letters and digits becomes '_'.
std::string sessionTestName(const testing::TestParamInfo<std::string>& info);

// --- Golden case files ------------------------------------------------------

// A golden file that cannot be read as one.
class SessionFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Named blocks of whole lines (each ends with a line end) that a case's
// output names as {name}, read from a file of "-- name --" sections.
using SharedTexts = std::vector<std::pair<std::string, std::string>>;

struct SessionKeys {
  std::string label;  // empty for a lone "-- keys --" section
  std::string bytes;
};

struct SessionCase {
  std::vector<SessionKeys> keys;  // in file order; at least one
  std::string output;             // with every {name} expanded
};

// How a section's bytes are written: keys escape every byte that is not
// printable ASCII; output keeps bytes above 127 as they are, so that the
// screen texts read as the Windows-1250 they are.
enum class SectionKind { kKeys, kOutput };

// The bytes of one section's text, and back. decodeSection throws
// SessionFormatError for a bad escape or an unknown {name}.
std::string decodeSection(std::string_view text, const SharedTexts& shared);
std::string encodeSection(std::string_view bytes, SectionKind kind, const SharedTexts& shared);

// Throws SessionFormatError when text is not a case file.
SessionCase parseSessionCase(std::string_view text, const SharedTexts& shared);
SharedTexts parseSharedTexts(std::string_view text);

// text with its output section replaced by output; the comment and the keys
// stay exactly as written.
std::string withOutput(std::string_view text, std::string_view output, const SharedTexts& shared);

// The shared texts in path, or none when there is no such file.
SharedTexts readSharedTexts(const std::filesystem::path& path);

// True when the environment asks the golden tests to re-record (UPDATE_GOLDEN
// set to anything but "" or "0").
bool updatingGolden();

// Why an in-process check of a recorded file skips while updatingGolden():
// the file is being rewritten by the session tests at the same time.
inline constexpr char kSkippedWhileRecording[] =
    "UPDATE_GOLDEN is set: session_tests re-records this file from the built program "
    "(checked against an in-process run); this in-process check runs without the variable";

// One run of a case's keys and what the program wrote.
struct SessionRun {
  std::string what;  // which keys and how they ran, for messages
  std::string output;
};

// Checks every run's output against the case file's expected output. When
// updatingGolden(), the runs must agree with each other instead, and their
// output is written into the file (which keeps its comment and keys).
void expectOrRecord(const std::filesystem::path& file, const SharedTexts& shared,
                    const std::vector<SessionRun>& runs);

// The same for a file of raw bytes, such as an example's NAME.out: the runs
// must write exactly the file, or, when recording, they must agree and
// their output becomes the file (made when it is missing).
void expectOrRecordBytes(const std::filesystem::path& file, const std::vector<SessionRun>& runs);

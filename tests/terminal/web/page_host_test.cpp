// The programs of the web build as the page runs them: keys handed over by a
// host in key-at-a-time mode (page_host_driver.js, under node), as the
// page's terminal hands them over. What they write is what the same keys
// write in-process at a terminal that clears; the Esc key's wait is a real
// wait; Ctrl-C ends a program at once with status 130, writing nothing more.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "command_loop.h"
#include "stream_console.h"
#include "string_byte_source.h"
#include "string_sink.h"
#include "support/web/web_run_options.h"

namespace {

using testsupport::ProcessResult;

// A step of the driver's session.
struct Step {
  enum Kind { keys, pause, end, interrupt } kind;
  std::string text;  // keys: one arrival of bytes
  int milliseconds = 0;
};

Step keys(std::string text) {
  return {Step::keys, std::move(text)};
}
Step pause(int milliseconds) {
  return {Step::pause, {}, milliseconds};
}
const Step kEnd{Step::end, {}};
const Step kInterrupt{Step::interrupt, {}};

// text as a JSON string, each byte one character.
std::string jsonString(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '"' || c == '\\') {
      std::array<char, 8> escaped{};
      static_cast<void>(std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte));
      json += escaped.data();
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// How the driver's page treats the run, apart from its steps.
struct PageRun {
  bool interruptedAtStart = false;
  int failingWrite = 0;  // none
};

// Runs program through the driver.
ProcessResult runAtPage(const char* program, const std::vector<Step>& steps, PageRun run = {}) {
  std::string session = "{\"program\": " + jsonString(program) +
                        ", \"interruptedAtStart\": " + (run.interruptedAtStart ? "true" : "false") +
                        ", \"failingWrite\": " + std::to_string(run.failingWrite) +
                        ", \"steps\": [";
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::keys:
        session += "{\"keys\": " + jsonString(step.text) + "}, ";
        break;
      case Step::pause:
        session += "{\"pause\": " + std::to_string(step.milliseconds) + "}, ";
        break;
      case Step::end:
        session += "{\"end\": true}, ";
        break;
      case Step::interrupt:
        session += "{\"interrupt\": true}, ";
        break;
    }
  }
  session += "{\"pause\": 0}]}";
  return testsupport::runProgram(PAGE_HOST_DRIVER, session);
}

// What keys write in-process at a terminal that clears.
std::string tarnelAtTerminal(const std::string& keys) {
  StringByteSource source(keys);
  StringSink sink;
  StreamConsole console(source, sink, StreamConsoleMode{true, true, nullptr});
  EXPECT_EQ(runTarnel(console), 0);
  console.flush();
  return sink.text();
}

struct KeysCase {
  const char* name;
  std::vector<std::string> arrivals;
};

void PrintTo(const KeysCase& c, std::ostream* os) {
  *os << c.name;
}

class KeysAtThePage : public testing::TestWithParam<KeysCase> {};

TEST_P(KeysAtThePage, WriteWhatTheyWriteInProcessAtATerminal) {
  std::vector<Step> steps;
  std::string allKeys;
  // A pause after each arrival, so that each arrives on its own.
  for (const std::string& arrival : GetParam().arrivals) {
    steps.push_back(keys(arrival));
    steps.push_back(pause(30));
    allKeys += arrival;
  }
  steps.push_back(kEnd);
  const ProcessResult result = runAtPage(TARNEL_BINARY, steps);
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "exited 0\n");
  EXPECT_EQ(result.output, tarnelAtTerminal(allKeys));
}

// 0xb3 is the letter l with stroke in Windows-1250; 0x7f is what the page's
// terminal sends for Backspace.
INSTANTIATE_TEST_SUITE_P(
    Sessions, KeysAtThePage,
    testing::Values(
        KeysCase{"VectorAddedAndListed", {"1", "3", "\r", "x", "w", "x", "X"}},
        KeysCase{"ArrowIsOneUnassignedKey", {"\x1b[A", "x", "\x1bOP", "x", "\x1b[1;5C", "x"}},
        KeysCase{"BackspaceTakesBackTheLetterLWithStroke",
                 {"1", "\xb3", "\x7f", "3", "\r", "x", "w", "x"}},
        KeysCase{"PasteAtANumberPrompt", {"1", "00000000000000000000003\r", "x", "w", "x"}},
        KeysCase{"PolishLettersAreUnassignedKeys", {"\xb3", "x", "\xf3", "x", "\x81", "x"}}),
    [](const testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

// A lone Esc ends tarnel once its wait has passed with nothing after it,
// however much later the rest of an escape sequence comes; arriving
// together, the same bytes are one key (the arrow case above).
TEST(EscAtThePage, EndsTheProgramAfterItsWait) {
  const ProcessResult result =
      runAtPage(TARNEL_BINARY, {keys("\x1b"), pause(300), keys("[A"), pause(30), kEnd});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "exited 0\n");
  EXPECT_EQ(result.output, tarnelAtTerminal("\x1b"));
}

// The wait is a real one: the rest of an escape sequence that comes a few
// milliseconds after its Esc still makes one key with it.
TEST(EscAtThePage, WaitsForTheRestOfAnEscapeSequence) {
  const ProcessResult result = runAtPage(
      TARNEL_BINARY, {keys("\x1b"), pause(5), keys("[A"), pause(30), keys("x"), pause(30), kEnd});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.errorOutput, "exited 0\n");
  EXPECT_EQ(result.output, tarnelAtTerminal("\x1b[Ax"));
}

// What tarnel writes up to its first read of keys: its menu.
std::string menuScreen() {
  std::string screen = tarnelAtTerminal("");
  const std::string exitText = "EXIT";
  EXPECT_EQ(screen.substr(screen.size() - exitText.size()), exitText);
  screen.resize(screen.size() - exitText.size());
  return screen;
}

// Keys typed after Ctrl-C are never read.
TEST(CtrlCAtThePage, EndsTheProgramWaitingForAKeyWithStatus130) {
  const ProcessResult result =
      runAtPage(TARNEL_BINARY, {pause(100), kInterrupt, keys("w"), pause(30), kEnd});
  EXPECT_EQ(result.errorOutput, "exited 130\n");
  EXPECT_EQ(result.output, menuScreen());
}

TEST(CtrlCAtThePage, EndsTheProgramAtANumberPromptWritingNothingMore) {
  const ProcessResult result = runAtPage(TARNEL_BINARY, {keys("1"), pause(30), keys("4"), pause(30),
                                                         kInterrupt, keys("\r"), pause(30), kEnd});
  EXPECT_EQ(result.errorOutput, "exited 130\n");
  // The dialog up to the digit's echo, nothing after it.
  const std::string whole = tarnelAtTerminal("14");
  const std::string prompt = "Podaj dlugosc wektora : 4";
  const std::size_t at = whole.find(prompt);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(result.output, whole.substr(0, at + prompt.size()));
}

TEST(CtrlCAtThePage, EndsLirrowWithStatus130) {
  const ProcessResult result = runAtPage(LIRROW_BINARY, {pause(100), kInterrupt, kEnd});
  EXPECT_EQ(result.errorOutput, "exited 130\n");
  EXPECT_NE(result.output, "");
}

// Ctrl-C pressed while the page still loads the program: the program ends
// as it starts, with nothing drawn.
TEST(CtrlCAtThePage, BeforeTheStartEndsEitherProgramWritingNothing) {
  for (const char* program : {TARNEL_BINARY, LIRROW_BINARY}) {
    const ProcessResult result =
        runAtPage(program, {pause(30), keys("w"), pause(30), kEnd}, {.interruptedAtStart = true});
    EXPECT_EQ(result.errorOutput, "exited 130\n") << program;
    EXPECT_EQ(result.output, "") << program;
  }
}

// The page's answer to a write fails (its output can hold no more): the
// write fails as a write to a full disk does, and the program ends with its
// error line and status 1.
TEST(WriteAtThePage, AFailedWaitForThePageIsAFailedWrite) {
  const ProcessResult result = runAtPage(TARNEL_BINARY, {pause(30), kEnd}, {.failingWrite = 1});
  EXPECT_EQ(result.errorOutput,
            "error tarnel: cannot write to standard output: No space left on device\nexited 1\n");
}

}  // namespace

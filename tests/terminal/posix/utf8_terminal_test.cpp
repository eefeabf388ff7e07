// tarnel at a terminal whose locale reads UTF-8 (C.UTF-8), as most desktops
// run today: the screens' letters arrive in UTF-8 and a typed letter is one
// character, taken back whole. The C locale, standard output redirected and
// luit (run in the C locale) keep the screens' own Windows-1250 bytes.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/file_io.h"
#include "support/golden_cases.h"
#include "support/posix/pty_session.h"
#include "terminal/posix/terminal_screens.h"

namespace {

using testsupport::Exchange;
using testsupport::kClear;
using testsupport::kMenuEnd;
using testsupport::kQuiet;
using testsupport::kWait;
using testsupport::PtySession;
using testsupport::PtySessionOptions;

constexpr char kUtf8Locale[] = "C.UTF-8";
constexpr char kCLocale[] = "C";

PtySessionOptions inLocale(const char* locale, bool outputToPipe = false) {
  PtySessionOptions options;
  // A desktop's LANG; LC_ALL, which comes first, picks the locale.
  options.environment = {{"TERM", "xterm"}, {"LANG", kUtf8Locale}, {"LC_ALL", locale}};
  options.outputToPipe = outputToPipe;
  return options;
}

// Two vectors, then the sum dialog up to its yes/no question, and out.
const std::vector<Exchange> kSumSession = {
    {"13\r", "[12] \r\n"},
    {"x12\r", "[21] \r\n"},
    {"x", kMenuEnd},
    {"a", "adnik : "},
    {"1\r", "?? : "},
    {"2\r", "[T/N]: "},
    {"n", "wektor 2: [20] [21] \r\n"},
    {"x", kMenuEnd},
    {"q", "EXIT"},
};

// Plays the exchanges from the first menu on; returns the whole transcript.
std::string play(PtySession& session, const std::vector<Exchange>& exchanges) {
  EXPECT_NE(session.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
  for (const Exchange& exchange : exchanges) {
    session.send(exchange.keys);
    const std::string screen = session.readUntil(exchange.shows, kWait);
    EXPECT_NE(screen.find(exchange.shows), std::string::npos)
        << "after " << exchange.keys << " got: " << screen;
  }
  EXPECT_TRUE(session.waitForExit(kWait).has_value());
  return session.transcript();
}

// What the sum dialog shows from its key to its question, with its two
// letters as the terminal gets them.
std::string sumDialog(const std::string& o, const std::string& l) {
  return kClear + "[a] Suma wektor" + o +
         "w\r\n\r\nwektor 1: [10] [11] [12] \r\nwektor 2: [20] [21] \r\n\r\n"
         "Podaj pierwszy sk" +
         l + "adnik : 1\r\nPodaj drugi sk" + l +
         "adnik [1]+?? : 2\r\nutworzyc nowy wektor? [T/N]: ";
}

std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  const std::size_t end = text.find(to, start);
  if (start == std::string::npos || end == std::string::npos) {
    return "(not found in: " + text + ")";
  }
  return text.substr(start, end + to.size() - start);
}

// text from Windows-1250 to UTF-8, by the C library's converter.
std::string utf8From1250(const std::string& text) {
  iconv_t converter = iconv_open("UTF-8", "CP1250");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));  // NOLINT: iconv's error value
  std::string in = text;
  std::string out(text.size() * 3, '\0');
  char* inAt = in.data();
  char* outAt = out.data();
  std::size_t inLeft = in.size();
  std::size_t outLeft = out.size();
  EXPECT_NE(iconv(converter, &inAt, &inLeft, &outAt, &outLeft), static_cast<std::size_t>(-1));
  iconv_close(converter);
  out.resize(out.size() - outLeft);
  return out;
}

struct LocaleScreens {
  const char* locale;
  std::string o;  // the letter o with acute
  std::string l;  // the letter l with stroke
};

void PrintTo(const LocaleScreens& screens, std::ostream* os) {
  *os << screens.locale;
}

class SumDialogAtTerminal : public testing::TestWithParam<LocaleScreens> {};

TEST_P(SumDialogAtTerminal, ShowsTheLettersInTheLocalesEncoding) {
  PtySession session(TARNEL_BINARY, inLocale(GetParam().locale));
  const std::string transcript = play(session, kSumSession);
  EXPECT_EQ(between(transcript, kClear + "[a]", "[T/N]: "), sumDialog(GetParam().o, GetParam().l));
}

INSTANTIATE_TEST_SUITE_P(Locales, SumDialogAtTerminal,
                         testing::Values(LocaleScreens{kUtf8Locale, "\xc3\xb3", "\xc5\x82"},
                                         LocaleScreens{kCLocale, "\xf3", "\xb3"}),
                         [](const testing::TestParamInfo<LocaleScreens>& info) {
                           return std::string(info.index == 0 ? "Utf8" : "C");
                         });

// The whole session, not only the dialog: every byte the C locale gets, and
// exactly those converted under C.UTF-8.
TEST(Utf8Terminal, TheWholeSessionIsTheCLocalesConverted) {
  PtySession inC(TARNEL_BINARY, inLocale(kCLocale));
  const std::string windows1250 = play(inC, kSumSession);
  PtySession inUtf8(TARNEL_BINARY, inLocale(kUtf8Locale));
  EXPECT_EQ(play(inUtf8, kSumSession), utf8From1250(windows1250));
}

// Standard output to a pipe: the screens keep their bytes in any locale,
// while the digits typed echo on the terminal in its own encoding.
TEST(Utf8Terminal, RedirectedOutputKeepsTheScreensBytes) {
  std::string outputs[2];
  int run = 0;
  for (const char* locale : {kCLocale, kUtf8Locale}) {
    SCOPED_TRACE(locale);
    PtySession session(TARNEL_BINARY, inLocale(locale, /*outputToPipe=*/true));
    session.send("13\rx12\rxa1\r2\rnxq");
    EXPECT_TRUE(session.waitForExit(kWait).has_value());
    outputs[run++] = session.readOutputPipe(1 << 20, kWait);
  }
  EXPECT_EQ(outputs[1], outputs[0]);
  EXPECT_NE(outputs[1].find("[a] Suma wektor\xf3w\n"), std::string::npos) << outputs[1];
}

// A session file played at the terminal (`tarnel < demo.keys`): standard
// input is no terminal, and the screens on it are converted all the same.
// TERM=dumb leaves the clear codes out, so the terminal shows the example's
// output exactly, in the locale's encoding.
TEST(Utf8Terminal, ScriptModeScreensAreInTheLocalesEncoding) {
  std::string demo;
  for (const char byte : readFile(kExamplesDir / "demo.out")) {
    demo += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  }
  ASSERT_NE(utf8From1250(demo), demo) << "the example shows no Polish letter";
  const std::pair<const char*, std::string> screens[] = {{kCLocale, demo},
                                                         {kUtf8Locale, utf8From1250(demo)}};
  for (const auto& [locale, expected] : screens) {
    SCOPED_TRACE(locale);
    PtySessionOptions options;
    options.environment = {{"TERM", "dumb"}, {"LANG", kUtf8Locale}, {"LC_ALL", locale}};
    options.arguments = {"-c", std::string("exec '") + TARNEL_BINARY + "' < '" +
                                   (kExamplesDir / "demo.keys").string() + "'"};
    PtySession session("/bin/sh", options);
    EXPECT_TRUE(session.waitForExit(kWait).has_value());
    session.readFor(kQuiet);
    EXPECT_EQ(session.transcript(), expected);
  }
}

// luit converts the screens itself; run in the C locale, as documented, the
// program leaves the conversion to it, and the letters are converted once.
// ISO 8859-2 gives these letters the bytes Windows-1250 does, and every luit
// knows it.
TEST(Utf8Terminal, LuitInTheCLocaleConvertsOnce) {
  if (::access("/usr/bin/luit", X_OK) != 0) {
    GTEST_SKIP() << "no /usr/bin/luit";
  }
  PtySessionOptions options = inLocale(kCLocale);
  options.arguments = {"-c", std::string("exec luit -encoding ISO8859-2 -- ") + TARNEL_BINARY};
  PtySession session("/bin/sh", options);
  const std::string transcript = play(session, kSumSession);
  EXPECT_EQ(between(transcript, kClear + "[a]", "[T/N]: "), sumDialog("\xc3\xb3", "\xc5\x82"));
}

// A letter typed at a number prompt, as the locale's terminal sends it, and
// what it echoes; one Backspace takes it back.
struct TypedLetter {
  const char* name;
  const char* locale;
  std::string typed;
  std::string echoed;
};

void PrintTo(const TypedLetter& letter, std::ostream* os) {
  *os << letter.name;
}

class TypedLetterInLocale : public testing::TestWithParam<TypedLetter> {};

TEST_P(TypedLetterInLocale, EchoesAndIsTakenBackWhole) {
  const TypedLetter& letter = GetParam();
  PtySession session(TARNEL_BINARY, inLocale(letter.locale));
  ASSERT_NE(session.readUntil(kMenuEnd, kWait).find(kMenuEnd), std::string::npos);
  session.send("1");
  ASSERT_NE(session.readUntil("wektora : ", kWait).find("wektora : "), std::string::npos);
  session.send("12");
  std::string screen = session.readUntil("12", kWait);
  for (char byte : letter.typed) {  // a byte at a time: one character all the same
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    session.send(std::string(1, byte));
  }
  screen += session.readUntil(letter.echoed, kWait);
  session.send("\x7f");
  screen += session.readUntil("\b \b", kWait);
  EXPECT_EQ(session.readFor(kQuiet), "") << "one Backspace erases one character";
  session.send("\r");
  screen += session.readUntil("[21] \r\n", kWait);
  EXPECT_EQ(screen, "12" + letter.echoed +
                        "\b \b\r\n\r\nwektor 1: [10] [11] [12] [13] [14] [15] [16] [17] [18] "
                        "[19] [20] [21] \r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Letters, TypedLetterInLocale,
    testing::Values(TypedLetter{"LInUtf8", kUtf8Locale, "\xc5\x82", "\xc5\x82"},
                    TypedLetter{"OutsideTheCodePageInUtf8", kUtf8Locale, "\xe4\xb8\xad",
                                "\xef\xbf\xbd"},
                    TypedLetter{"Windows1250LInC", kCLocale, "\xb3", "\xb3"}),
    [](const testing::TestParamInfo<TypedLetter>& info) { return std::string(info.param.name); });

}  // namespace

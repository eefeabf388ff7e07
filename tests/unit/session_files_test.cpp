// The golden case file format: every byte string survives writing and
// reading back, the written text is the readable form the cases are kept
// in, and a file that cannot be read as a case says why.
#include "support/session_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Both blocks end in a line end, and the menu has an empty line inside it, so the cases cover a
// block that spans several lines. kShared is built from these two during start-up, in order of
// definition, so they must stay above it.
const std::string kMenu = "Menu\n\n1 - one\n";
const std::string kHelp = "Help\n";
const SharedTexts kShared = {{"menu", kMenu}, {"help", kHelp}};

std::string allBytes() {
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int byte = 0; byte < 256; ++byte) {
    bytes += static_cast<char>(static_cast<unsigned char>(byte));
  }
  return bytes;
}

// GoogleTest takes name as part of the test's name, so it must be unique in its suite and hold
// only letters, digits and underscores.
struct RoundTrip {
  const char* name;
  std::string bytes;
};

class SectionRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(SectionRoundTrip, ReadsBackTheSameBytes) {
  // The two kinds write high bytes differently, but decodeSection is not told the kind, so it must
  // read both forms.
  for (SectionKind kind : {SectionKind::kKeys, SectionKind::kOutput}) {
    const std::string text = encodeSection(GetParam().bytes, kind, kShared);
    EXPECT_EQ(decodeSection(text, kShared), GetParam().bytes) << text;
  }
}

// EveryByteEndingEachLine puts a line end after each byte, 512 bytes in all, to catch bytes that
// go wrong only as the last of a line, such as a backslash. BlockInsideLongerLine begins like the
// menu but goes on with " two" where the block has its line end, so it must come back as plain
// text.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SectionRoundTrip,
    testing::Values(RoundTrip{"Empty", ""}, RoundTrip{"LineEndOnly", "\n"},
                    RoundTrip{"TwoLineEnds", "\n\n"}, RoundTrip{"EveryByte", allBytes()},
                    RoundTrip{"EveryByteEndingEachLine",
                              [] {
                                std::string bytes;
                                for (char c : allBytes()) {
                                  bytes += c;
                                  bytes += '\n';
                                }
                                return bytes;
                              }()},
                    RoundTrip{"MarkerLikeLines", "-- output --\n-- keys --\n--x\n-- "},
                    RoundTrip{"PlaceholderLikeText", "{menu}\n{help}\nx{menu}\n{nothing}\n{menu"},
                    RoundTrip{"BackslashesAndEscapeNames", "\\\\e\\x41\\\n\\"},
                    RoundTrip{"BlocksAtStartMiddleAndEnd", kMenu + "x" + kMenu + kHelp + kMenu},
                    RoundTrip{"BlockThenLineEnd", kMenu + "\n"},
                    RoundTrip{"BlockAfterMarkerLikeText", "-- a --" + kMenu + "EXIT"},
                    RoundTrip{"BlockInsideLongerLine", "Menu\n\n1 - one two\n"}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

struct Written {
  const char* name;
  std::string bytes;
  SectionKind kind;
  std::string text;
};

class SectionText : public testing::TestWithParam<Written> {};

TEST_P(SectionText, IsTheReadableForm) {
  EXPECT_EQ(encodeSection(GetParam().bytes, GetParam().kind, kShared), GetParam().text);
}

// A text that does not end in a block gets one closing line end that is not part of its bytes:
// "13" and Enter becomes "13\n\n", while no bytes at all stay an empty text. After {menu} the line
// end belongs to the block, so none is added. The s suffix keeps zero bytes, which would otherwise
// end the string. "sk\xb3" is split from "adnik" because a hex escape would also swallow the
// letters a and d.
INSTANTIATE_TEST_SUITE_P(
    Cases, SectionText,
    testing::Values(Written{"KeysAsLines", "13\nxq", SectionKind::kKeys, "13\nxq\n"},
                    Written{"KeysEndingInEnter", "13\n", SectionKind::kKeys, "13\n\n"},
                    Written{"NoKeys", "", SectionKind::kKeys, ""},
                    Written{"NamedControls", "\x1b\t\r\\", SectionKind::kKeys, "\\e\\t\\r\\\\\n"},
                    Written{"OtherBytesInHex", "\x00\x03\x7f\x80\xff"s, SectionKind::kKeys,
                            "\\x00\\x03\\x7f\\x80\\xff\n"},
                    Written{"HighBytesRawInOutput",
                            "sk\xb3"
                            "adnik\x00"s,
                            SectionKind::kOutput,
                            "sk\xb3"
                            "adnik\\x00\n"},
                    Written{"MenuOnItsOwnLines", "x\n" + kMenu + "EXIT", SectionKind::kOutput,
                            "x\n{menu}\nEXIT\n"},
                    Written{"MenuAfterTextWithoutLineEnd", "Blad!" + kMenu + kMenu,
                            SectionKind::kOutput, "Blad!{menu}\n{menu}\n"},
                    Written{"LongerBlockFirst", kHelp + kMenu, SectionKind::kOutput,
                            "{help}\n{menu}\n"},
                    Written{"MarkerLikeLineEscaped", "-- output --\n", SectionKind::kOutput,
                            "\\x2d- output --\n\n"},
                    Written{"PlaceholderLikeTextEscaped", "a{menu}\n{b}", SectionKind::kOutput,
                            "a\\x7bmenu}\n\\x7bb}\n"}),
    [](const testing::TestParamInfo<Written>& info) { return std::string(info.param.name); });

struct Unreadable {
  const char* name;
  std::string text;
};

class UnreadableSection : public testing::TestWithParam<Unreadable> {};

TEST_P(UnreadableSection, IsAnError) {
  EXPECT_THROW(decodeSection(GetParam().text, kShared), SessionFormatError);
}

// Line ends are written as they are, so \n is no escape, and a backslash before a line end does
// not join lines. \x needs two hex digits. A name in braces must be a shared text, which is why
// encodeSection writes a literal opening brace as \x7b.
INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableSection,
    testing::Values(Unreadable{"UnknownEscape", "a\\n\n"}, Unreadable{"ShortHex", "\\x4\n"},
                    Unreadable{"NoHex", "\\xg0\n"}, Unreadable{"BackslashAtLineEnd", "a\\\nb\n"},
                    Unreadable{"UnknownSharedText", "{nothing}\n"}),
    [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

TEST(SessionCaseFile, ReadsLabelledKeysAndTheExpandedOutput) {
  const SessionCase read = parseSessionCase(
      "Two ways to leave.\n-- keys q --\nq\n-- keys escape --\n\\e\n-- output --\n{menu}\nEXIT\n",
      kShared);
  // Stops the test here on a wrong count, since the lines below index both entries.
  ASSERT_EQ(read.keys.size(), 2u);
  EXPECT_EQ(read.keys[0].label, "q");
  EXPECT_EQ(read.keys[0].bytes, "q");
  EXPECT_EQ(read.keys[1].label, "escape");
  EXPECT_EQ(read.keys[1].bytes, "\x1b");
  // The line end after {menu} is the block's own and the one after EXIT only closes the section,
  // so neither adds a byte.
  EXPECT_EQ(read.output, kMenu + "EXIT");
}

// Uses the same struct as UnreadableSection, but here text is a whole case file for
// parseSessionCase, not one section.
class MalformedCase : public testing::TestWithParam<Unreadable> {};

TEST_P(MalformedCase, IsAnError) {
  EXPECT_THROW(parseSessionCase(GetParam().text, kShared), SessionFormatError);
}

// A case needs a comment, then at least one keys section, then the output as its last section. A
// single keys section may go without a label; several need one each, all different. {menu} is
// refused among keys even though kShared has it.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedCase,
    testing::Values(Unreadable{"NoComment", "-- keys --\nq\n-- output --\nEXIT\n"},
                    Unreadable{"NoKeys", "Leaves.\n-- output --\nEXIT\n"},
                    Unreadable{"NoOutput", "Leaves.\n-- keys --\nq\n"},
                    Unreadable{"OutputNotLast", "Leaves.\n-- output --\nEXIT\n-- keys --\nq\n"},
                    Unreadable{"UnknownSection", "Leaves.\n-- key --\nq\n-- output --\nEXIT\n"},
                    Unreadable{"UnlabelledAmongSeveral",
                               "Leaves.\n-- keys --\nq\n-- keys x --\nx\n-- output --\nEXIT\n"},
                    Unreadable{"RepeatedLabel",
                               "Leaves.\n-- keys x --\nq\n-- keys x --\nx\n-- output --\nEXIT\n"},
                    Unreadable{"SharedTextInKeys", "Leaves.\n-- keys --\n{menu}\n-- output --\n"}),
    [](const testing::TestParamInfo<Unreadable>& info) { return std::string(info.param.name); });

TEST(SessionCaseFile, NewOutputKeepsCommentAndKeysAsWritten) {
  // The keys are spelled as encodeSection would not write them: it gives \e for \x1B and a plain q
  // for \x71. Decoding and encoding them again would change the head, so this shows that it is
  // copied as text.
  const std::string head = "Shows\n  the menu.\n-- keys --\n\\x1B\\x71 \n\n-- output --\n";
  EXPECT_EQ(withOutput(head + "old\n", kMenu + "EXIT", kShared), head + "{menu}\nEXIT\n");
  // An empty output leaves nothing after its marker line, not even a line end.
  EXPECT_EQ(withOutput(head, "", kShared), head);
  // The marker may be the file's last line without a line end; one is added before the new output.
  EXPECT_EQ(withOutput("Shows.\n-- keys --\n-- output --", "x", kShared),
            "Shows.\n-- keys --\n-- output --\nx\n");
}

TEST(SharedTextsFile, SectionsAreBlocksOfWholeLines) {
  const SharedTexts read =
      parseSharedTexts("Blocks.\n-- menu --\nMenu\n\n1 - one\n-- help --\nHelp");
  // The file ends right after "Help", yet the text read equals kHelp with its line end: a block is
  // made of whole lines even where the file stops short.
  EXPECT_EQ(read, kShared);
  EXPECT_THROW(parseSharedTexts("-- empty --\n"), SessionFormatError);
  EXPECT_THROW(parseSharedTexts("-- Menu --\nx\n"), SessionFormatError);
}

}  // namespace

// Console key events become the bytes a POSIX terminal sends, and the shared
// key decoder then reads each key press as one key, as at a terminal.
#include "key_event_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "key_codes.h"
#include "key_decoder.h"
#include "string_byte_source.h"

namespace {

struct KeyCase {
  const char* name;
  WORD virtualKey;
  wchar_t character;
  DWORD controlState;
  bool down;
  WORD repeat;
  // Empty where the event must add nothing. The decoding tests leave it empty too, since they look
  // at the decoded key instead.
  std::string bytes;
};

// Fields not set here, such as the scan code, stay zero, so no case can depend on them.
KEY_EVENT_RECORD eventOf(const KeyCase& key) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = key.down ? TRUE : FALSE;
  event.wRepeatCount = key.repeat;
  event.wVirtualKeyCode = key.virtualKey;
  event.uChar.UnicodeChar = key.character;
  event.dwControlKeyState = key.controlState;
  return event;
}

// Windows reports AltGr as right Alt with left Ctrl. The pair must give the bare character,
// without the ESC that right Alt alone puts in front.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

class KeyEventBytes : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyEventBytes, AreWhatATerminalSends) {
  // Starting from a filled string shows that the bytes are appended: a key release must leave
  // exactly "before", and a letter gives "beforea".
  std::string bytes = "before";
  appendKeyBytes(eventOf(GetParam()), bytes);
  EXPECT_EQ(bytes, "before" + GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyEventBytes,
    testing::Values(KeyCase{"Letter", 'A', L'a', 0, true, 1, "a"},
                    KeyCase{"ShiftedLetter", 'A', L'A', SHIFT_PRESSED, true, 1, "A"},
                    KeyCase{"Digit", '7', L'7', 0, true, 1, "7"},
                    KeyCase{"OAcuteInCodePage1250", 'O', L'\u00f3', kAltGr, true, 1, "\xf3"},
                    KeyCase{"LStrokeInCodePage1250", 'L', L'\u0142', kAltGr, true, 1, "\xb3"},
                    KeyCase{"CharacterOutsideTheCodePage", 0, L'\u4e2d', 0, true, 1, "\x81"},
                    // ā is not in code page 1250; its best fit there is a,
                    // which is the sum command at the menu.
                    KeyCase{"NoLookAlikeForACharacterOutside", 0, L'\u0101', 0, true, 1, "\x81"},
                    KeyCase{"NoLookAlikeForAQuote", 0, L'\u201b', 0, true, 1, "\x81"},
                    // A low half adds nothing, from U+DC00 to U+DFFF; the
                    // characters beside that range are keys outside the code page.
                    KeyCase{"FirstLowHalf", 0, L'\xdc00', 0, true, 1, ""},
                    KeyCase{"LastLowHalf", 0, L'\xdfff', 0, true, 1, ""},
                    KeyCase{"LastHighHalf", 0, L'\xdbff', 0, true, 1, "\x81"},
                    KeyCase{"FirstAfterTheHalves", 0, L'\xe000', 0, true, 1, "\x81"},
                    KeyCase{"AltLetter", 'A', L'a', LEFT_ALT_PRESSED, true, 1,
                            "\x1b"
                            "a"},
                    KeyCase{"RightAltAloneIsAlt", 'X', L'x', RIGHT_ALT_PRESSED, true, 1, "\x1bx"},
                    KeyCase{"EscWithItsCharacter", VK_ESCAPE, L'\x1b', 0, true, 1, "\x1b"},
                    KeyCase{"EscWithoutCharacter", VK_ESCAPE, 0, 0, true, 1, "\x1b"},
                    KeyCase{"Enter", VK_RETURN, L'\r', 0, true, 1, "\r"},
                    KeyCase{"Backspace", VK_BACK, L'\b', 0, true, 1, "\b"},
                    // A console may leave the control character out, as wine's does for Esc.
                    KeyCase{"EnterWithoutCharacter", VK_RETURN, 0, 0, true, 1, "\r"},
                    KeyCase{"BackspaceWithoutCharacter", VK_BACK, 0, 0, true, 1, "\b"},
                    KeyCase{"TabWithoutCharacter", VK_TAB, 0, 0, true, 1, "\t"},
                    KeyCase{"CtrlU", 'U', L'\x15', LEFT_CTRL_PRESSED, true, 1, "\x15"},
                    KeyCase{"Up", VK_UP, 0, ENHANCED_KEY, true, 1, "\x1b[A"},
                    KeyCase{"Down", VK_DOWN, 0, ENHANCED_KEY, true, 1, "\x1b[B"},
                    KeyCase{"Right", VK_RIGHT, 0, ENHANCED_KEY, true, 1, "\x1b[C"},
                    KeyCase{"Left", VK_LEFT, 0, ENHANCED_KEY, true, 1, "\x1b[D"},
                    KeyCase{"AltUp", VK_UP, 0, LEFT_ALT_PRESSED, true, 1, "\x1b\x1b[A"},
                    KeyCase{"Delete", VK_DELETE, 0, 0, true, 1, "\x1b[3~"},
                    KeyCase{"PageDown", VK_NEXT, 0, 0, true, 1, "\x1b[6~"},
                    KeyCase{"F1", VK_F1, 0, 0, true, 1, "\x1bOP"},
                    KeyCase{"F12", VK_F12, 0, 0, true, 1, "\x1b[24~"},
                    KeyCase{"Repeated", 'X', L'x', 0, true, 3, "xxx"},
                    KeyCase{"RepeatCountZeroIsOnePress", 'X', L'x', 0, true, 0, "x"},
                    KeyCase{"RepeatCountZeroArrow", VK_LEFT, 0, 0, true, 0, "\x1b[D"},
                    KeyCase{"RepeatedArrow", VK_LEFT, 0, 0, true, 2, "\x1b[D\x1b[D"},
                    KeyCase{"Release", 'A', L'a', 0, false, 1, ""},
                    KeyCase{"ShiftAlone", VK_SHIFT, 0, SHIFT_PRESSED, true, 1, ""},
                    KeyCase{"AltAlone", VK_MENU, 0, LEFT_ALT_PRESSED, true, 1, ""},
                    KeyCase{"AltNumpadCodeOnAltRelease", VK_MENU, L'\u00e9', 0, false, 1, "\xe9"}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// What the decoder makes of one key's bytes: one key, and nothing left.
int decodedAlone(const KeyCase& key) {
  std::string bytes;
  appendKeyBytes(eventOf(key), bytes);
  StringByteSource source(bytes);
  const int code = decodeKey(source);
  // Asked only after decodeKey, so a byte still there means the sequence was cut short and its
  // rest would be taken for further keys. This is EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  EXPECT_EQ(source.next(), kEndOfInput) << key.name << ": more than one key";
  return code;
}

TEST(KeyEventDecoding, ArrowAndFunctionKeysAreOneKeyAbove127) {
  // AltQ and AltUp matter most here: their leading ESC must be joined to what follows, not read as
  // Esc with another key left behind.
  for (const KeyCase& key : {KeyCase{"Up", VK_UP, 0, 0, true, 1, {}},
                             KeyCase{"AltUp", VK_UP, 0, LEFT_ALT_PRESSED, true, 1, {}},
                             KeyCase{"F5", VK_F5, 0, 0, true, 1, {}},
                             KeyCase{"AltQ", 'Q', L'q', LEFT_ALT_PRESSED, true, 1, {}},
                             KeyCase{"OAcute", 'O', L'\u00f3', kAltGr, true, 1, {}}}) {
    // The mask brings the code to 0..255 before comparing, so the test asks for a low byte outside
    // ASCII. A plain q, 113, would fail, and so would a larger code whose low byte is an ASCII
    // letter.
    EXPECT_GT(decodedAlone(key) & 0xff, 127) << key.name;
  }
}

// U+1F600 comes as two events, one half each (with their releases); it is
// one unassigned key, not two (the second of which would answer a pause).
TEST(KeyEventDecoding, ACharacterOutsideTheBasicPlaneIsOneKey) {
  std::string bytes;
  // Both presses come first, high half then low half, and then both releases in the same order:
  // four events in all.
  for (const bool down : {true, false}) {
    for (const wchar_t half : {L'\xd83d', L'\xde00'}) {
      appendKeyBytes(eventOf(KeyCase{"Half", 0, half, 0, down, 1, {}}), bytes);
    }
  }
  // Four events, one byte. Only the total is checked, not which half adds it.
  EXPECT_EQ(bytes, "\x81");
  StringByteSource source(bytes);
  // 0x81 is 129, so the decoded key cannot be mistaken for an ASCII command.
  EXPECT_GT(decodeKey(source) & 0xff, 127);
  EXPECT_EQ(source.next(), kEndOfInput);
}

// ESC also begins the arrow and function key sequences; here the input ends right after it, and
// the decoder must then take it as the key itself.
TEST(KeyEventDecoding, EscAloneIsTheExitKey) {
  EXPECT_EQ(decodedAlone(KeyCase{"Esc", VK_ESCAPE, 0, 0, true, 1, {}}), kEscape);
}

}  // namespace

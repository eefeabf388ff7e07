#include "key_event_bytes.h"

#include <string_view>

#include "key_codes.h"

namespace {

// The code page the screens are written in; typed characters join them.
constexpr UINT kScreenCodePage = 1250;
constexpr char kNotInCodePage = '\x81';

// A character outside the Basic Multilingual Plane comes as two key events,
// one UTF-16 half each, and is one key: the high half stands for it (it
// becomes kNotInCodePage, as it lies outside the code page), the low half
// adds nothing. So each event can be read alone.
bool isLowSurrogate(wchar_t character) {
  return character >= 0xDC00 && character <= 0xDFFF;
}

// The code page's byte for character; kNotInCodePage when it has none,
// never a look-alike (WC_NO_BEST_FIT_CHARS: ā does not become a).
char codePageByte(wchar_t character) {
  char byte = 0;
  BOOL usedDefault = FALSE;
  const int length = ::WideCharToMultiByte(kScreenCodePage, WC_NO_BEST_FIT_CHARS, &character, 1,
                                           &byte, 1, nullptr, &usedDefault);
  return length == 1 && usedDefault == FALSE ? byte : kNotInCodePage;
}

// What an xterm sends for a key that types no character; empty for keys
// that send nothing (modifiers, Caps Lock and the like).
std::string_view terminalSequence(WORD virtualKey) {
  switch (virtualKey) {
    // Keys that type a control character come with it on Windows; wine's
    // console leaves it out for Esc.
    case VK_ESCAPE:
      return "\x1b";
    case VK_RETURN:
      return "\r";
    case VK_BACK:
      return "\b";
    case VK_TAB:
      return "\t";
    case VK_UP:
      return "\x1b[A";
    case VK_DOWN:
      return "\x1b[B";
    case VK_RIGHT:
      return "\x1b[C";
    case VK_LEFT:
      return "\x1b[D";
    case VK_HOME:
      return "\x1b[H";
    case VK_END:
      return "\x1b[F";
    case VK_INSERT:
      return "\x1b[2~";
    case VK_DELETE:
      return "\x1b[3~";
    case VK_PRIOR:
      return "\x1b[5~";
    case VK_NEXT:
      return "\x1b[6~";
    case VK_F1:
      return "\x1bOP";
    case VK_F2:
      return "\x1bOQ";
    case VK_F3:
      return "\x1bOR";
    case VK_F4:
      return "\x1bOS";
    case VK_F5:
      return "\x1b[15~";
    case VK_F6:
      return "\x1b[17~";
    case VK_F7:
      return "\x1b[18~";
    case VK_F8:
      return "\x1b[19~";
    case VK_F9:
      return "\x1b[20~";
    case VK_F10:
      return "\x1b[21~";
    case VK_F11:
      return "\x1b[23~";
    case VK_F12:
      return "\x1b[24~";
    default:
      return {};
  }
}

bool withAlt(DWORD controlState) {
  const bool alt = (controlState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool ctrl = (controlState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  return alt && !ctrl;  // Alt with Ctrl is AltGr, which types characters
}

}  // namespace

void appendKeyBytes(const KEY_EVENT_RECORD& key, std::string& bytes) {
  const wchar_t character = key.uChar.UnicodeChar;
  if (isLowSurrogate(character)) {
    return;  // the second half of a character its first half stood for
  }
  if (key.bKeyDown == FALSE) {
    if (key.wVirtualKeyCode == VK_MENU && character != 0) {
      bytes += codePageByte(character);  // Alt+numpad: the code typed
    }
    return;
  }
  std::string press;
  if (character != 0) {
    press += codePageByte(character);
  } else {
    press = terminalSequence(key.wVirtualKeyCode);
    if (press.empty()) {
      return;
    }
  }
  if (withAlt(key.dwControlKeyState)) {
    press.insert(press.begin(), static_cast<char>(kEscape));
  }
  // A count of 0 (sent by some programs that write key events) is a press.
  const int repeats = key.wRepeatCount == 0 ? 1 : key.wRepeatCount;
  for (int repeat = 0; repeat < repeats; ++repeat) {
    bytes += press;
  }
}

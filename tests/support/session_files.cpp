/*
 * Reads, compares and re-records golden files of console sessions. A case file is a comment, one
 * or more keys sections and a last output section, split at marker lines; sections hold escaped
 * bytes, and output may name shared texts as a trailing {name}. splitSections finds the parts,
 * decodeSection turns text into bytes and encodeSection does the reverse. expectOrRecord ties them
 * together: it parses the file, then either compares each run with it or, when UPDATE_GOLDEN asks
 * for it, replaces the output section with what the runs wrote.
 */
#include "support/session_files.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

#include "support/file_io.h"

std::vector<std::string> fileStems(const std::filesystem::path& directory,
                                   std::string_view extension) {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (entry.path().extension() == extension) {
      names.push_back(entry.path().stem().string());
    }
  }
  // Directory order is unspecified; sorting keeps the order of the tests the same everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

// GoogleTest allows letters, digits and underscores in a name, so "menu-quit" becomes "menu_quit".
// Two stems that differ just in such characters would collide.
std::string sessionTestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(),
      [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
  return name;
}

// --- Golden case files ------------------------------------------------------

namespace {

constexpr std::string_view kMarkerOpen = "-- ";
constexpr std::string_view kMarkerClose = " --";
constexpr std::string_view kOutputSection = "output";
constexpr std::string_view kKeysSection = "keys";
constexpr char kEscape = '\x1b';

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// A shared-text or keys-label name: a small letter, then small letters,
// digits and '-'.
bool isName(std::string_view name) {
  return !name.empty() && name.front() >= 'a' && name.front() <= 'z' &&
         std::all_of(name.begin(), name.end(), isNameChar);
}

// The name in a marker line "-- name --", or "" when line is no marker.
std::string_view markerName(std::string_view line) {
  // The 1 asks for a name of at least one character. "-- output --" has 12 characters, and the 6
  // between the two marks are the name.
  if (line.size() < kMarkerOpen.size() + kMarkerClose.size() + 1 ||
      line.substr(0, kMarkerOpen.size()) != kMarkerOpen ||
      line.substr(line.size() - kMarkerClose.size()) != kMarkerClose) {
    return {};
  }
  return line.substr(kMarkerOpen.size(), line.size() - kMarkerOpen.size() - kMarkerClose.size());
}

// The views point into the file text given to splitSections, which must outlive them.
struct Section {
  std::string_view name;
  std::string_view text;      // from the line after the marker to the next marker
  std::size_t markerEnd = 0;  // offset of the text in the file
};

// The comment is whatever stands before the first marker, or the whole file when there is none.
struct Layout {
  std::string_view comment;
  std::vector<Section> sections;
};

// A section's text is known only when the next marker or the end of the file is reached, so a
// section is pushed with empty text and filled in later. Names are not checked here; that is left
// to the callers.
Layout splitSections(std::string_view file) {
  Layout layout;
  std::size_t sectionStart = 0;
  for (std::size_t start = 0; start < file.size();) {
    const std::size_t end = file.find('\n', start);
    // The last line may lack a line end; next then equals the file size, which ends the loop.
    const std::size_t next = end == std::string_view::npos ? file.size() : end + 1;
    const std::string_view name =
        markerName(file.substr(start, (end == std::string_view::npos ? file.size() : end) - start));
    if (!name.empty()) {
      const std::string_view before = file.substr(sectionStart, start - sectionStart);
      if (layout.sections.empty()) {
        layout.comment = before;
      } else {
        layout.sections.back().text = before;
      }
      layout.sections.push_back(Section{name, {}, next});
      sectionStart = next;
    }
    start = next;
  }
  const std::string_view rest = file.substr(sectionStart);
  if (layout.sections.empty()) {
    layout.comment = rest;
  } else {
    layout.sections.back().text = rest;
  }
  return layout;
}

// Takes both cases, though appendEscaped writes small letters. -1 marks a character that is no hex
// digit.
int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Undoes appendEscaped for one line, given without its line end. A lone backslash at the end
// yields '\0' as the escape letter and so is refused as unknown.
void appendUnescaped(std::string& bytes, std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] != '\\') {
      bytes += line[at];
      continue;
    }
    const char what = at + 1 < line.size() ? line[at + 1] : '\0';
    ++at;
    switch (what) {
      case '\\':
        bytes += '\\';
        break;
      case 'e':
        bytes += kEscape;
        break;
      case 't':
        bytes += '\t';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 'x': {
        const int high = at + 1 < line.size() ? hexValue(line[at + 1]) : -1;
        const int low = at + 2 < line.size() ? hexValue(line[at + 2]) : -1;
        if (high < 0 || low < 0) {
          throw SessionFormatError("\\x needs two hex digits in: " + std::string(line));
        }
        // "\x1b" gives 1 * 16 + 11 = 27. The loop has already passed the x, so two more steps skip
        // the digits.
        bytes += static_cast<char>(static_cast<unsigned char>(high * 16 + low));
        at += 2;
        break;
      }
      default:
        throw SessionFormatError("unknown escape in: " + std::string(line));
    }
  }
}

// The position of a trailing "{name}" in line, or npos.
std::size_t placeholderAt(std::string_view line) {
  if (line.empty() || line.back() != '}') {
    return std::string_view::npos;
  }
  // In "see {banner}" the brace is at 4 and the name is the 12 - 4 - 2 = 6 characters after it.
  // Braces around something that is no name, such as "{Banner}", stay literal text.
  const std::size_t open = line.rfind('{');
  if (open == std::string_view::npos || !isName(line.substr(open + 1, line.size() - open - 2))) {
    return std::string_view::npos;
  }
  return open;
}

// Returns a pointer into shared, or null when the name is unknown; the first of two equal names
// wins.
const std::string* findShared(const SharedTexts& shared, std::string_view name) {
  for (const auto& [sharedName, block] : shared) {
    if (sharedName == name) {
      return &block;
    }
  }
  return nullptr;
}

void appendEscaped(std::string& text, unsigned char byte, SectionKind kind) {
  constexpr std::string_view kHex = "0123456789abcdef";
  switch (byte) {
    case '\\':
      text += "\\\\";
      return;
    case kEscape:
      text += "\\e";
      return;
    case '\t':
      text += "\\t";
      return;
    case '\r':
      text += "\\r";
      return;
    default:
      break;
  }
  // Bytes from 0x80 up stay raw in output, where text may be UTF-8, and are escaped in other
  // kinds. A line end does not get here, as encodeSection splits at it.
  const bool raw = (byte >= 0x20 && byte < 0x7f) || (byte >= 0x80 && kind == SectionKind::kOutput);
  if (raw) {
    text += static_cast<char>(byte);
    return;
  }
  text += "\\x";
  text += kHex[byte / 16];
  text += kHex[byte % 16];
}

// Writes one line of literal text, escaping what a reader would take for a
// marker or (when no placeholder follows) for a placeholder.
void appendLine(std::string& text, std::string line, bool placeholderFollows) {
  // "-- keys --" as program output becomes "\x2d- keys --", which decodes to the same bytes but is
  // no marker.
  if (line.substr(0, kMarkerOpen.size()) == kMarkerOpen) {
    line.replace(0, 1, "\\x2d");
  }
  if (!placeholderFollows) {
    const std::size_t open = placeholderAt(line);
    if (open != std::string::npos) {
      // Escaping the opening brace is enough, since placeholderAt then finds no name in braces at
      // the end.
      line.replace(open, 1, "\\x7b");
    }
  }
  text += line;
}

}  // namespace

// Lines are joined by line ends, with none after the last: "a\nb\n" gives "a\nb", and output that
// ends in a line end needs an empty line after it, as in "a\n\n". Placeholders are looked for
// before escapes are undone, so an escaped brace cannot start one.
std::string decodeSection(std::string_view text, const SharedTexts& shared) {
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);  // the line end before the next marker is layout
  }
  std::string bytes;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    std::string_view line = text.substr(start, last ? std::string_view::npos : end - start);
    const std::size_t open = placeholderAt(line);
    if (open != std::string_view::npos) {
      const std::string_view name = line.substr(open + 1, line.size() - open - 2);
      const std::string* block = findShared(shared, name);
      if (block == nullptr) {
        throw SessionFormatError("no shared text {" + std::string(name) + "}");
      }
      appendUnescaped(bytes, line.substr(0, open));
      bytes += *block;  // its last line end stands for this line's
    } else {
      appendUnescaped(bytes, line);
      if (!last) {
        bytes += '\n';
      }
    }
    if (last) {
      return bytes;
    }
    start = end + 1;
  }
}

// Writes text that decodeSection turns back into bytes, given the same shared texts. The blocks
// must not be empty, or a match would not advance; parseSharedTexts sees to that by refusing empty
// sections and ending each block with a line end.
std::string encodeSection(std::string_view bytes, SectionKind kind, const SharedTexts& shared) {
  // Longer blocks first, so that a block that begins another never hides it.
  std::vector<const std::pair<std::string, std::string>*> blocks;
  for (const auto& entry : shared) {
    blocks.push_back(&entry);
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const auto* left, const auto* right) {
    return left->second.size() > right->second.size();
  });

  std::string text;
  std::string line;
  for (std::size_t at = 0; at < bytes.size();) {
    // Tried at every position, not just at line starts, because a placeholder may follow other
    // text on its line.
    const auto block = std::find_if(blocks.begin(), blocks.end(), [&](const auto* entry) {
      return bytes.substr(at, entry->second.size()) == entry->second;
    });
    if (block != blocks.end()) {
      appendLine(text, std::move(line), true);
      line.clear();
      text += "{" + (*block)->first + "}";
      at += (*block)->second.size();
      // A placeholder ends its line in the file, but this line end is layout: the decoder takes
      // the block's own instead. At the end of the bytes the final step below adds it.
      if (at < bytes.size()) {
        text += '\n';
      }
      continue;
    }
    if (bytes[at] == '\n') {
      appendLine(text, std::move(line), false);
      line.clear();
      text += '\n';
    } else {
      appendEscaped(line, static_cast<unsigned char>(bytes[at]), kind);
    }
    ++at;
  }
  appendLine(text, std::move(line), false);
  // This is the one line end that decodeSection strips. Empty bytes stay an empty section.
  if (!text.empty()) {
    text += '\n';
  }
  return text;
}

// Throws SessionFormatError on a malformed case. The output section must come last because
// withOutput replaces everything after its marker.
SessionCase parseSessionCase(std::string_view text, const SharedTexts& shared) {
  const Layout layout = splitSections(text);
  if (layout.comment.find_first_not_of(" \t\n") == std::string_view::npos) {
    throw SessionFormatError("no comment saying what the case shows");
  }
  if (layout.sections.empty() || layout.sections.back().name != kOutputSection) {
    throw SessionFormatError("the last section must be -- output --");
  }
  SessionCase result;
  // Stops before the last section, which is the output.
  for (std::size_t index = 0; index + 1 < layout.sections.size(); ++index) {
    const Section& section = layout.sections[index];
    std::string_view label;
    if (section.name != kKeysSection) {
      // Compares five characters, including the space: "keys first" has the label "first", while
      // "keysfirst" is refused.
      if (section.name.substr(0, kKeysSection.size() + 1) != "keys ") {
        throw SessionFormatError("unexpected section -- " + std::string(section.name) + " --");
      }
      label = section.name.substr(kKeysSection.size() + 1);
      if (!isName(label)) {
        throw SessionFormatError("bad keys label: " + std::string(label));
      }
    }
    // A section without a label is allowed only when it is the single keys section.
    for (const SessionKeys& earlier : result.keys) {
      if (earlier.label.empty() || label.empty() || earlier.label == label) {
        throw SessionFormatError("several keys sections need distinct labels");
      }
    }
    // Keys are decoded with no shared texts, so a placeholder in them is an error.
    result.keys.push_back(SessionKeys{std::string(label), decodeSection(section.text, {})});
  }
  if (result.keys.empty()) {
    throw SessionFormatError("no -- keys -- section");
  }
  result.output = decodeSection(layout.sections.back().text, shared);
  return result;
}

SharedTexts parseSharedTexts(std::string_view text) {
  SharedTexts shared;
  // Text before the first marker is ignored here, and blocks cannot refer to one another, as they
  // are decoded with no shared texts.
  for (const Section& section : splitSections(text).sections) {
    if (!isName(section.name)) {
      throw SessionFormatError("bad shared text name: " + std::string(section.name));
    }
    if (section.text.empty()) {
      throw SessionFormatError("shared text " + std::string(section.name) + " is empty");
    }
    // A shared text is whole lines: the section's last line end is its own.
    shared.emplace_back(std::string(section.name), decodeSection(section.text, {}) + '\n');
  }
  return shared;
}

// Keeps the comment, the keys and the output marker byte for byte and encodes a new output after
// them.
std::string withOutput(std::string_view text, std::string_view output, const SharedTexts& shared) {
  const Layout layout = splitSections(text);
  if (layout.sections.empty() || layout.sections.back().name != kOutputSection) {
    throw SessionFormatError("the last section must be -- output --");
  }
  std::string updated(text.substr(0, layout.sections.back().markerEnd));
  // The marker may be the file's last line without a line end; the output would otherwise run on
  // in the marker line.
  if (updated.back() != '\n') {
    updated += '\n';
  }
  return updated + encodeSection(output, SectionKind::kOutput, shared);
}

// A missing file means no shared texts; a malformed one throws.
SharedTexts readSharedTexts(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) {
    return {};
  }
  return parseSharedTexts(readFile(path));
}

bool updatingGolden() {
  const char* value = std::getenv("UPDATE_GOLDEN");  // NOLINT(concurrency-mt-unsafe)
  // Unset, empty and "0" all mean compare; any other value means re-record.
  return value != nullptr && !std::string_view(value).empty() && std::string_view(value) != "0";
}

namespace {

// True when there are runs, none failed and all wrote the same; otherwise
// fails the test, saying why file is not re-recorded.
bool runsAgree(const std::filesystem::path& file, const std::vector<SessionRun>& runs) {
  // HasFailure covers the whole current test so far, so a check that failed before this call also
  // blocks recording.
  if (runs.empty() || testing::Test::HasFailure()) {
    ADD_FAILURE() << file << " not re-recorded: the runs failed";
    return false;
  }
  // All runs are held against the first, and the message names the first that differs.
  const auto other = std::find_if(runs.begin(), runs.end(), [&runs](const SessionRun& run) {
    return run.output != runs.front().output;
  });
  if (other != runs.end()) {
    ADD_FAILURE() << file << " not re-recorded: " << other->what << " and " << runs.front().what
                  << " now write different output; give them cases of their own";
    return false;
  }
  return true;
}

// Replaces file by bytes (through a new file renamed over it, so that an
// interrupted run leaves the old one), and says so.
void rewrite(const std::filesystem::path& file, const std::string& bytes) {
  // The new file lies beside the old one, so the rename stays within one directory.
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Also catches a failed open, since writing to such a stream leaves it in a failed state. The
    // inner block closes the file before the rename.
    if (!out.flush()) {
      ADD_FAILURE() << "cannot write " << temporary;
      return;
    }
  }
  std::filesystem::rename(temporary, file);
  std::cout << "re-recorded " << file.string() << '\n';
}

}  // namespace

void expectOrRecord(const std::filesystem::path& file, const SharedTexts& shared,
                    const std::vector<SessionRun>& runs) {
  const std::string text = readFile(file);
  SessionCase expected;
  try {
    // Parsed in both modes: re-recording too needs a well-formed file whose comment and keys it
    // can keep.
    expected = parseSessionCase(text, shared);
  } catch (const SessionFormatError& error) {
    ADD_FAILURE() << file << ": " << error.what();
    return;
  }
  if (!updatingGolden()) {
    for (const SessionRun& run : runs) {
      EXPECT_EQ(run.output, expected.output) << file << ", " << run.what;
    }
    return;
  }
  if (!runsAgree(file, runs)) {
    return;
  }
  const std::string updated = withOutput(text, runs.front().output, shared);
  // Decodes the new text before anything is written, so that a mismatch between encoding and
  // decoding leaves the old file in place.
  if (parseSessionCase(updated, shared).output != runs.front().output) {
    ADD_FAILURE() << file << " not re-recorded: the new text would not read back the same";
    return;
  }
  // An unchanged file is not touched, and no message is printed for it.
  if (updated != text) {
    rewrite(file, updated);
  }
}

// The file is the output itself, without sections or escapes. When re-recording it need not exist
// yet; when comparing it is read first.
void expectOrRecordBytes(const std::filesystem::path& file, const std::vector<SessionRun>& runs) {
  if (!updatingGolden()) {
    const std::string expected = readFile(file);
    for (const SessionRun& run : runs) {
      EXPECT_EQ(run.output, expected) << file << ", " << run.what;
    }
    return;
  }
  if (runsAgree(file, runs) &&
      (!std::filesystem::exists(file) || readFile(file) != runs.front().output)) {
    rewrite(file, runs.front().output);
  }
}

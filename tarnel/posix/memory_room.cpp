/*
 * Works out how many bytes the process can still get from the system's text files: meminfo for the
 * machine, and the limit and usage files of the process's memory control group. The group is found
 * by matching a line of /proc/self/cgroup with a mount from mountinfo, which gives a directory to
 * walk level by level. The smaller of the two figures wins. An empty optional means "not known"
 * throughout and is passed up rather than turned into 0, which would mean that no room is left.
 * Paths start at a root argument, so another directory tree can stand in for "/".
 */
#include "memory_room.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <vector>

#include "rebuild_budget.h"

namespace {

constexpr std::uint64_t kKibibyte = 1024;
// More than any of these files holds; a longer one is read no further.
constexpr std::size_t kLongestFile = std::size_t{4} << 20U;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Decimal digits, none if empty or past 64 bits.
std::optional<std::uint64_t> parseDecimal(std::string_view digits) {
  if (digits.empty()) {
    return std::nullopt;
  }
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (!isDigit(c)) {
      return std::nullopt;
    }
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before the multiplication, because unsigned arithmetic would wrap unnoticed. The
    // largest value is 18446744073709551615: after 1844674407370955161 a digit 5 still passes,
    // while a 6 lowers the bound to 1844674407370955160 and the text is refused.
    if (value > (kMax - digit) / 10) {
      return std::nullopt;
    }
    value = value * 10 + digit;
  }
  return value;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  // Some character is not blank here, so the second search always finds one: for "  512\n" first
  // is 2, the last is 4, and 4 - 2 + 1 keeps three characters.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The parts of text between its separators, empty ones included; none for
// an empty text, and no empty last part after a closing separator.
std::vector<std::string_view> partsOf(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t end = text.find(separator);
    parts.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return parts;
}

// The lines of text, without their line ends.
std::vector<std::string_view> linesOf(std::string_view text) {
  return partsOf(text, '\n');
}

// The blank-separated fields of a line.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(' ', at);
    if (start == std::string_view::npos) {
      break;
    }
    // The last field has no blank after it; min turns the npos of that search into the line's end,
    // which also ends the loop.
    const std::size_t end = std::min(line.find(' ', start), line.size());
    fields.push_back(line.substr(start, end - start));
    at = end;
  }
  return fields;
}

// A meminfo field in bytes: "Name:  1234 kB".
std::optional<std::uint64_t> meminfoField(std::string_view meminfo, std::string_view name) {
  for (const std::string_view line : linesOf(meminfo)) {
    // The length test comes first because the colon is looked up just past the name. Requiring
    // that colon keeps a longer field name with the same beginning from matching.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
        line[name.size()] != ':') {
      continue;
    }
    const std::vector<std::string_view> fields = fieldsOf(line.substr(name.size() + 1));
    // The first line with the name decides: if it is malformed the field counts as unknown, and
    // later lines are not tried.
    if (fields.empty() || fields.size() > 2 || (fields.size() == 2 && fields[1] != "kB")) {
      return std::nullopt;
    }
    const std::optional<std::uint64_t> value = parseDecimal(fields[0]);
    if (!value) {
      return std::nullopt;
    }
    return fields.size() == 2 ? saturatingMultiply(*value, kKibibyte) : *value;
  }
  return std::nullopt;
}

// A mount table's path with its blanks, tabs, line ends and backslashes
// written as \ooo (octal); none for a broken escape.
std::optional<std::string> unescapedPath(std::string_view field) {
  std::string path;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      path += field[i];
      continue;
    }
    // A backslash needs three digits behind it, so the reads at i + 1 to i + 3 stay inside the
    // field.
    if (field.size() - i < 4) {
      return std::nullopt;
    }
    unsigned code = 0;
    for (std::size_t k = 1; k <= 3; ++k) {
      const char c = field[i + k];
      if (c < '0' || c > '7') {
        return std::nullopt;
      }
      // For "\040" code goes 0, 4, 32, which is a blank.
      code = code * 8 + static_cast<unsigned>(c - '0');
    }
    // Three octal digits reach 511 ("\777"), more than one byte can hold.
    if (code > 0xff) {
      return std::nullopt;
    }
    path += static_cast<char>(code);
    // Skips the digits; the loop's own step skips the backslash.
    i += 3;
  }
  return path;
}

// The parts of a path between its slashes, empty ones included.
std::vector<std::string_view> pathParts(std::string_view path) {
  return partsOf(path, '/');
}

// Whether a comma-separated list names item.
bool listHas(std::string_view list, std::string_view item) {
  // Whole items are compared, so an item that merely contains the wanted name does not match.
  const std::vector<std::string_view> items = partsOf(list, ',');
  return std::ranges::find(items, item) != items.end();
}

// The path of the group below the mount's root, "" for the root itself;
// none when the group lies outside it.
std::optional<std::string> groupBelow(std::string_view mountRoot, std::string_view groupPath) {
  if (groupPath.empty() || groupPath.front() != '/') {
    return std::nullopt;
  }
  if (mountRoot != "/") {
    // The character after the prefix must be a slash or the end: below the mount root "/a", the
    // group "/a/b" becomes "b" and "/a" becomes "", but "/ab" lies outside.
    if (groupPath.substr(0, mountRoot.size()) != mountRoot ||
        (groupPath.size() > mountRoot.size() && groupPath[mountRoot.size()] != '/')) {
      return std::nullopt;
    }
    groupPath.remove_prefix(mountRoot.size());
  }
  std::string group;
  for (const std::string_view part : pathParts(groupPath)) {
    if (part.empty() || part == ".") {
      continue;
    }
    if (part == "..") {
      return std::nullopt;  // above the namespace's root: not visible here
    }
    group += group.empty() ? "" : "/";
    group += part;
  }
  return group;
}

// Where a hierarchy of the given file system type (and super option, for
// v1) is mounted: the mount's root within the hierarchy and its mount point.
struct Mount {
  std::string root;
  std::string point;
};
std::optional<Mount> findMount(std::string_view mountinfo, std::string_view type,
                               std::string_view superOption) {
  for (const std::string_view line : linesOf(mountinfo)) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    // id parent major:minor root point options [optional...] - type source super
    const auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
    // The number of optional fields varies, so the later fields are counted from the "-". Six
    // fields must stand before it, and it needs type, source and super options behind it; a line
    // without "-" fails the second test.
    if (separator - fields.begin() < 6 || fields.end() - separator < 4) {
      continue;
    }
    if (separator[1] != type || (!superOption.empty() && !listHas(separator[3], superOption))) {
      continue;
    }
    std::optional<std::string> root = unescapedPath(fields[3]);
    std::optional<std::string> point = unescapedPath(fields[4]);
    // A mount whose paths cannot be decoded is passed over, and the search goes on with the next
    // line.
    if (root && point && !point->empty() && point->front() == '/') {
      return Mount{.root = std::move(*root), .point = std::move(*point)};
    }
  }
  return std::nullopt;
}

// The text of a small file, none when it cannot be read.
std::optional<std::string> readText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::string text;
  std::array<char, 4096> chunk{};
  // The last read usually comes up short and sets the stream's fail state, yet its bytes count;
  // gcount, not the stream's state, therefore decides whether to go on.
  while (text.size() < kLongestFile && file.read(chunk.data(), chunk.size()).gcount() > 0) {
    text.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
  }
  // Reaching the end also sets failbit, so only badbit, a real read error, discards the text.
  if (file.bad()) {
    return std::nullopt;
  }
  return text;
}

std::optional<CgroupFigure> readFigure(const std::filesystem::path& path) {
  const std::optional<std::string> text = readText(path);
  return text ? parseCgroupFigure(*text) : std::nullopt;
}

// The room under one level's limit; none without a limit.
std::optional<std::uint64_t> levelRoom(const std::filesystem::path& directory,
                                       MemoryCgroup::Version version) {
  const bool v2 = version == MemoryCgroup::Version::v2;
  const std::optional<CgroupFigure> limit =
      readFigure(directory / (v2 ? "memory.max" : "memory.limit_in_bytes"));
  // A missing or unreadable limit file is treated like "max": this level then puts no bound on the
  // result.
  if (!limit || limit->unlimited) {
    return std::nullopt;
  }
  // A usage that cannot be read counts as none: the limit still holds.
  const std::optional<CgroupFigure> usage =
      readFigure(directory / (v2 ? "memory.current" : "memory.usage_in_bytes"));
  const std::uint64_t used = usage && !usage->unlimited ? usage->bytes : 0;
  // Usage can exceed the limit, for instance after the limit was lowered; the difference would
  // wrap to a huge number, so it becomes 0.
  return limit->bytes > used ? limit->bytes - used : 0;
}

}  // namespace

std::optional<std::uint64_t> availableMemory(std::string_view meminfo) {
  const std::optional<std::uint64_t> available = meminfoField(meminfo, "MemAvailable");
  if (!available) {
    return std::nullopt;
  }
  // Swap only adds to the figure, so a missing SwapFree counts as 0, while a missing MemAvailable
  // leaves the whole figure unknown.
  return saturatingAdd(*available, meminfoField(meminfo, "SwapFree").value_or(0));
}

std::optional<CgroupFigure> parseCgroupFigure(std::string_view text) {
  // The kernel ends these files with a line end, which would make both the comparison and the
  // parse fail.
  const std::string_view figure = trimmed(text);
  if (figure == "max") {
    return CgroupFigure{.unlimited = true};
  }
  const std::optional<std::uint64_t> bytes = parseDecimal(figure);
  if (!bytes) {
    return std::nullopt;
  }
  return CgroupFigure{.bytes = *bytes};
}

std::optional<MemoryCgroup> findMemoryCgroup(std::string_view procSelfCgroup,
                                             std::string_view mountinfo) {
  std::optional<std::string_view> v1Path;
  std::optional<std::string_view> v2Path;
  for (const std::string_view line : linesOf(procSelfCgroup)) {
    // hierarchy-id:controllers:path
    const std::size_t first = line.find(':');
    // Without a first colon the second search must not run: npos + 1 is 0 and would start again at
    // the line's beginning. Only two colons are looked for, so the path may contain more.
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) {
      continue;
    }
    const std::string_view id = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    // The v2 line looks like "0::/a", with no controllers; a v1 line such as "4:memory:/a" names
    // them.
    if (id == "0" && controllers.empty()) {
      v2Path = path;
    } else if (listHas(controllers, "memory")) {
      v1Path = path;
    }
  }
  // On a system with both hierarchies, v1 is taken when it has the memory controller, since a
  // controller belongs to one hierarchy at a time and the v2 groups then have no memory files.
  const bool v1 = v1Path.has_value();
  if (!v1 && !v2Path) {
    return std::nullopt;
  }
  const std::optional<Mount> mount =
      v1 ? findMount(mountinfo, "cgroup", "memory") : findMount(mountinfo, "cgroup2", "");
  if (!mount) {
    return std::nullopt;
  }
  std::optional<std::string> group = groupBelow(mount->root, v1 ? *v1Path : *v2Path);
  if (!group) {
    return std::nullopt;
  }
  return MemoryCgroup{.version = v1 ? MemoryCgroup::Version::v1 : MemoryCgroup::Version::v2,
                      .mountPoint = mount->point,
                      .group = std::move(*group)};
}

std::optional<std::uint64_t> cgroupRoom(const std::filesystem::path& root,
                                        const MemoryCgroup& cgroup) {
  // relative_path drops the leading slash; joining an absolute path would replace root instead of
  // extending it.
  std::filesystem::path directory = root / std::filesystem::path(cgroup.mountPoint).relative_path();
  std::optional<std::uint64_t> room = levelRoom(directory, cgroup.version);
  // A limit on a parent binds its children too, so for the group "a/b" the mount point, "a" and
  // "a/b" are all asked and the tightest room is kept.
  for (const std::string_view part : pathParts(cgroup.group)) {
    directory /= std::string(part);
    const std::optional<std::uint64_t> level = levelRoom(directory, cgroup.version);
    if (level) {
      // value_or lets the first figure found stand by itself, since no earlier one exists to
      // compare with.
      room = std::min(room.value_or(*level), *level);
    }
  }
  return room;
}

std::optional<MemoryCgroup> processMemoryCgroup(const std::filesystem::path& root) {
  const std::filesystem::path self = root / "proc" / "self";
  const std::optional<std::string> procSelfCgroup = readText(self / "cgroup");
  const std::optional<std::string> mountinfo = readText(self / "mountinfo");
  if (!procSelfCgroup || !mountinfo) {
    return std::nullopt;
  }
  return findMemoryCgroup(*procSelfCgroup, *mountinfo);
}

std::optional<std::uint64_t> memoryRoom(const std::filesystem::path& root,
                                        const std::optional<MemoryCgroup>& cgroup) {
  std::optional<std::uint64_t> room;
  if (const std::optional<std::string> meminfo = readText(root / "proc" / "meminfo")) {
    room = availableMemory(*meminfo);
  }
  if (cgroup) {
    if (const std::optional<std::uint64_t> cgroupFigure = cgroupRoom(root, *cgroup)) {
      // With 8 GiB available and 2 GiB left in the group the result is 2 GiB; if meminfo gave
      // nothing, the group's figure is used alone.
      room = std::min(room.value_or(*cgroupFigure), *cgroupFigure);
    }
  }
  return room;
}

std::optional<std::uint64_t> memoryRoom(const std::filesystem::path& root) {
  // Looks the group up afresh on each call; a caller that asks often can keep the group and use
  // the other overload.
  return memoryRoom(root, processMemoryCgroup(root));
}

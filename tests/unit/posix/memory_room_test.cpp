// How much memory Linux can give tarnel now, read from a fake /proc and
// cgroup tree: the available memory and free swap, the control group found
// through the process's cgroup and mount table, the room under its limits
// and its ancestors', and what the resize dialog makes of 512 MiB.
#include "posix/memory_room.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "command_loop.h"
#include "scripted_console.h"
#include "support/screen_text.h"
#include "support/table_contents.h"
#include "wiktor.h"

namespace {

// /proc/meminfo counts in kB of 1024 bytes, so its 524288 kB is 524288 * 1024 = 536870912 bytes,
// which the cases write as 512 * kMiB.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20U;
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct MeminfoCase {
  const char* name;
  std::string text;
  // std::nullopt where the text gives no usable MemAvailable. That differs from 0, which would
  // mean that no memory is left.
  std::optional<std::uint64_t> bytes;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// its type. Without it a failure would print the raw bytes of the struct instead of the case's
// name.
void PrintTo(const MeminfoCase& c, std::ostream* os) {
  *os << c.name;
}

class AvailableMemory : public testing::TestWithParam<MeminfoCase> {};

// Both sides are optionals, so a missing figure matches only an expected std::nullopt and never a
// zero.
TEST_P(AvailableMemory, IsMemAvailablePlusSwapFree) {
  EXPECT_EQ(availableMemory(GetParam().text), GetParam().bytes);
}

// The overflow cases sit on either side of 64 bits. 18446744073709551615 is 2^64 - 1: it parses as
// a count of kB, but times 1024 it no longer fits, so the result is kMax; one more does not parse
// at all and gives no figure. 18014398509481983 kB is 2^54 - 1, or 2^64 - 1024 bytes, which fits
// once but not when added to itself. A bad MemAvailable voids the result, while a bad SwapFree
// only counts as zero. Case names become part of the test names, so they must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AvailableMemory,
    testing::Values(
        MeminfoCase{"NoSwap",
                    "MemTotal:        8000000 kB\nMemFree:          100000 kB\n"
                    "MemAvailable:     524288 kB\nSwapTotal:             0 kB\n"
                    "SwapFree:              0 kB\n",
                    512 * kMiB},
        MeminfoCase{"SwapCounts", "MemAvailable: 524288 kB\nSwapFree: 1024 kB\n", 513 * kMiB},
        MeminfoCase{"SwapFirst", "SwapFree: 1024 kB\nMemAvailable: 1024 kB\n", 2 * kMiB},
        MeminfoCase{"NoSwapLine", "MemAvailable: 1024 kB\n", kMiB},
        MeminfoCase{"UnreadableSwapIsNone", "MemAvailable: 1024 kB\nSwapFree: lots\n", kMiB},
        MeminfoCase{"LongerNameIsAnotherField", "MemAvailableX: 9 kB\nMemAvailable: 1 kB\n", 1024},
        MeminfoCase{"NoLineEndAtTheEnd", "MemAvailable: 2 kB", 2048},
        MeminfoCase{"NoMemAvailable", "MemTotal: 8000000 kB\nMemFree: 100000 kB\n", std::nullopt},
        MeminfoCase{"Empty", "", std::nullopt},
        MeminfoCase{"NotANumber", "MemAvailable: lots kB\n", std::nullopt},
        MeminfoCase{"DigitsThenText", "MemAvailable: 12x kB\n", std::nullopt},
        MeminfoCase{"NegativeNumber", "MemAvailable: -5 kB\n", std::nullopt},
        MeminfoCase{"OtherUnit", "MemAvailable: 5 MB\n", std::nullopt},
        MeminfoCase{"NoNumber", "MemAvailable:\n", std::nullopt},
        MeminfoCase{"PastSixtyFourBits", "MemAvailable: 18446744073709551616 kB\n", std::nullopt},
        MeminfoCase{"KibibytesPastSixtyFourBitsSaturate", "MemAvailable: 18446744073709551615 kB\n",
                    kMax},
        MeminfoCase{"SumPastSixtyFourBitsSaturates",
                    "MemAvailable: 18014398509481983 kB\nSwapFree: 18014398509481983 kB\n", kMax}),
    [](const testing::TestParamInfo<MeminfoCase>& info) { return info.param.name; });

struct FigureCase {
  const char* name;
  std::string text;
  std::optional<std::uint64_t> bytes;  // kMax for "max"
};

void PrintTo(const FigureCase& c, std::ostream* os) {
  *os << c.name;
}

class CgroupFigureText : public testing::TestWithParam<FigureCase> {};

TEST_P(CgroupFigureText, IsANumberOrMax) {
  const std::optional<CgroupFigure> figure = parseCgroupFigure(GetParam().text);
  // Stops the test when only one side has a figure, so that the dereference of the expected value
  // below is reached only when both have one.
  ASSERT_EQ(figure.has_value(), GetParam().bytes.has_value());
  if (figure) {
    // Folds the unlimited flag into kMax so that one expected field serves both kinds. A plain
    // number equal to kMax would look the same as "max" here, so no case uses one.
    EXPECT_EQ(figure->unlimited ? kMax : figure->bytes, *GetParam().bytes);
  }
}

// V1Unlimited is 2^63 - 4096 and must come back as an ordinary number with the unlimited flag
// unset; only the word "max" sets the flag. "-1" has to be refused, not wrapped round to a huge
// unsigned value.
INSTANTIATE_TEST_SUITE_P(
    Cases, CgroupFigureText,
    testing::Values(FigureCase{"Max", "max\n", kMax},
                    FigureCase{"Bytes", "536870912\n", 512 * kMiB},
                    FigureCase{"NoLineEnd", "4096", 4096},
                    FigureCase{"V1Unlimited", "9223372036854771712\n", 9223372036854771712U},
                    FigureCase{"Empty", "", std::nullopt},
                    FigureCase{"Text", "lots\n", std::nullopt},
                    FigureCase{"Negative", "-1\n", std::nullopt},
                    FigureCase{"TwoNumbers", "12 34\n", std::nullopt},
                    FigureCase{"PastSixtyFourBits", "99999999999999999999\n", std::nullopt}),
    [](const testing::TestParamInfo<FigureCase>& info) { return info.param.name; });

// In a mountinfo line the fourth field is the root within the mounted filesystem and the fifth the
// mount point. A varying number of optional fields such as shared:9 follows the mount options, so
// the filesystem type can only be located from the lone "-".
constexpr char kV2Mount[] =
    "24 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "35 24 0:30 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 "
    "rw,nsdelegate,memory_recursiveprot\n";
// The cpu hierarchy comes before the memory one and has the same type, cgroup. Only the super
// options at the end of the line tell which of them carries the memory controller.
constexpr char kV1Mounts[] =
    "24 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "40 30 0:36 / /sys/fs/cgroup/cpu,cpuacct rw,nosuid shared:12 - cgroup cgroup rw,cpu,cpuacct\n"
    "41 30 0:37 / /sys/fs/cgroup/memory rw,nosuid shared:13 - cgroup cgroup rw,memory\n"
    "42 30 0:38 / /sys/fs/cgroup/unified rw,nosuid shared:14 - cgroup2 cgroup2 rw\n";

struct FindCase {
  const char* name;
  std::string procSelfCgroup;
  std::string mountinfo;
  // The group is given relative to the mount point and without a leading slash; it is empty when
  // the process's group is the mounted directory itself.
  std::optional<MemoryCgroup> found;
};

void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.name;
}

MemoryCgroup v2(std::string point, std::string group) {
  return {.version = MemoryCgroup::Version::v2,
          .mountPoint = std::move(point),
          .group = std::move(group)};
}
MemoryCgroup v1(std::string point, std::string group) {
  return {.version = MemoryCgroup::Version::v1,
          .mountPoint = std::move(point),
          .group = std::move(group)};
}

class FindMemoryCgroup : public testing::TestWithParam<FindCase> {};

TEST_P(FindMemoryCgroup, FromTheCgroupAndMountTables) {
  const FindCase& c = GetParam();
  const std::optional<MemoryCgroup> found = findMemoryCgroup(c.procSelfCgroup, c.mountinfo);
  // The fields are compared one by one below, so a failure names the one that differs; this check
  // guards their dereferences.
  ASSERT_EQ(found.has_value(), c.found.has_value());
  if (found) {
    EXPECT_EQ(found->version, c.found->version);
    EXPECT_EQ(found->mountPoint, c.found->mountPoint);
    EXPECT_EQ(found->group, c.found->group);
  }
}

// The group's path is cut by the mount's root: /docker/abc/inner under the root /docker/abc leaves
// "inner". The cut must fall at a slash, since /docker/abcd begins with the same text yet is a
// sibling outside the mount. The doubled backslashes put a literal backslash in the text, so \040
// arrives as four characters, octal for 32, a space. \377 is 255 and still a byte; \400 is 256 and
// voids the line.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindMemoryCgroup,
    testing::Values(
        FindCase{"V2", "0::/user.slice/user-1000.slice/session-2.scope\n", kV2Mount,
                 v2("/sys/fs/cgroup", "user.slice/user-1000.slice/session-2.scope")},
        FindCase{"V2AtTheRoot", "0::/\n", kV2Mount, v2("/sys/fs/cgroup", "")},
        // systemd's hybrid layout: the memory controller is on v1.
        FindCase{"HybridTakesV1",
                 "12:memory:/user.slice\n11:cpu,cpuacct:/user.slice\n0::/user.slice/x.scope\n",
                 kV1Mounts, v1("/sys/fs/cgroup/memory", "user.slice")},
        FindCase{"V1SharedHierarchy", "4:cpu,memory:/a/b\n",
                 "50 1 0:40 / /cg rw - cgroup none rw,cpu,memory\n", v1("/cg", "a/b")},
        // A container without a cgroup namespace: the mount's root is its
        // own group.
        FindCase{
            "MountRootIsTheGroup", "12:memory:/docker/abc\n",
            "40 30 0:36 /docker/abc /sys/fs/cgroup/memory ro,nosuid - cgroup cgroup rw,memory\n",
            v1("/sys/fs/cgroup/memory", "")},
        FindCase{"BelowTheMountRoot", "0::/docker/abc/inner\n",
                 "35 24 0:30 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                 v2("/sys/fs/cgroup", "inner")},
        FindCase{"EscapedMountPoint", "0::/a\n",
                 "35 24 0:30 / /mnt/my\\040cgroups rw - cgroup2 cgroup2 rw\n",
                 v2("/mnt/my cgroups", "a")},
        FindCase{"OutsideTheMountRoot", "0::/docker/abcd\n",
                 "35 24 0:30 /docker/abc /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n", std::nullopt},
        FindCase{"AboveTheNamespaceRoot", "0::/../../user.slice\n", kV2Mount, std::nullopt},
        FindCase{"V1MemoryNotMounted", "12:memory:/a\n", kV2Mount, std::nullopt},
        FindCase{"V2NotMounted", "0::/a\n",
                 "24 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n", std::nullopt},
        // The largest byte an escape can stand for, and one past it.
        FindCase{"EscapedByteFF", "0::/a\n", "35 24 0:30 / /mnt/x\\377 rw - cgroup2 cgroup2 rw\n",
                 v2("/mnt/x\xff", "a")},
        FindCase{"EscapeBeyondAByte", "0::/a\n",
                 "35 24 0:30 / /mnt/x\\400 rw - cgroup2 cgroup2 rw\n", std::nullopt},
        FindCase{"BrokenEscape", "0::/a\n", "35 24 0:30 / /mnt/x\\04 rw - cgroup2 cgroup2 rw\n",
                 std::nullopt},
        FindCase{"ShortMountLine", "0::/a\n", "35 24 - cgroup2 cgroup2 rw\n", std::nullopt},
        // Lines cut short are skipped for the whole line after them: one
        // without its mount options, one without its super options.
        FindCase{"LineWithoutItsOptionsSkipped", "0::/a\n",
                 "35 24 0:30 /other /sys/fs/cgroup - cgroup2 cgroup2 rw\n"
                 "36 24 0:31 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                 v2("/sys/fs/cgroup", "a")},
        FindCase{"LineWithoutItsSuperOptionsSkipped", "0::/a\n",
                 "35 24 0:30 /other /mnt/cut rw - cgroup2 cgroup2\n"
                 "36 24 0:31 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n",
                 v2("/sys/fs/cgroup", "a")},
        // The group's path as the kernel could write it: "." and empty parts
        // name no group of their own.
        FindCase{"DotsAndDoubleSlashesInTheGroup", "0::/a/./b//c/\n", kV2Mount,
                 v2("/sys/fs/cgroup", "a/b/c")},
        FindCase{"GarbageTables", "garbage\n::\n", "\n\n- - -\n", std::nullopt},
        FindCase{"Empty", "", "", std::nullopt}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

// A fake root with a /proc and a cgroup tree, removed at the end of the test.
class FakeRoot {
 public:
  // The process id keeps test programs running side by side apart, and the counter does so for
  // several roots within one process.
  FakeRoot()
      : root_(std::filesystem::temp_directory_path() /
              ("memory-room-" + std::to_string(::getpid()) + "-" + std::to_string(++count_))) {
    // Process ids are reused, so a run that was killed before its destructor may have left a tree
    // under this very name. Its old files would otherwise be read as part of the new root.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  // A copy would share the directory, and whichever object died first would delete it under the
  // other.
  FakeRoot(const FakeRoot&) = delete;
  FakeRoot& operator=(const FakeRoot&) = delete;
  ~FakeRoot() { std::filesystem::remove_all(root_); }

  // The path must not start with a slash: joining an absolute path would drop root_ and aim at the
  // real /proc or /sys. Writing to the same path again replaces the text, which the v1 test relies
  // on to change a limit.
  void write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on file before memoryRoom reads it.
    std::ofstream(path, std::ios::binary) << text;
  }
  [[nodiscard]] const std::filesystem::path& path() const { return root_; }

 private:
  static inline int count_ = 0;
  std::filesystem::path root_;
};

// Division drops any part below 1024 bytes, so callers pass whole KiB: 512 * kMiB becomes "524288
// kB".
std::string kib(std::uint64_t bytes) {
  return std::to_string(bytes / 1024) + " kB";
}

// A process in group a/b of a v2 hierarchy with 512 MiB available.
void writeV2Process(const FakeRoot& root) {
  root.write("proc/meminfo", "MemAvailable: " + kib(512 * kMiB) + "\nSwapFree: 0 kB\n");
  // With the mount of kV2Mount, whose root is "/", this puts the process's files in
  // sys/fs/cgroup/a/b below the fake root, with sys/fs/cgroup/a as the parent.
  root.write("proc/self/cgroup", "0::/a/b\n");
  root.write("proc/self/mountinfo", kV2Mount);
}

TEST(MemoryRoom, FiveHundredTwelveMebibytesAvailableAndNoSwap) {
  FakeRoot root;
  root.write("proc/meminfo", "MemTotal: 16000000 kB\nMemAvailable: 524288 kB\nSwapFree: 0 kB\n");
  EXPECT_EQ(memoryRoom(root.path()), 512 * kMiB);
}

TEST(MemoryRoom, NothingReadableIsNoFigure) {
  FakeRoot root;
  EXPECT_EQ(memoryRoom(root.path()), std::nullopt);
  // Now the files exist and the group can be found, but neither source yields a number: the result
  // must stay std::nullopt, not turn into 0 or an unlimited room.
  root.write("proc/meminfo", "garbage");
  root.write("proc/self/cgroup", "0::/a/b\n");
  root.write("proc/self/mountinfo", kV2Mount);
  EXPECT_EQ(memoryRoom(root.path()), std::nullopt) << "no limit file in the cgroup tree";
}

// The limit and usage of group a and of its child a/b, where the process is;
// empty where the file is missing.
struct GroupCase {
  const char* name;
  std::string outerMax;
  std::string outerCurrent;
  std::string innerMax;
  std::string innerCurrent;
  std::uint64_t room;
};

class GroupRoom : public testing::TestWithParam<GroupCase> {};

// Takes a count of MiB and gives the file's text in bytes: mib(300) is "314572800\n".
std::string mib(std::uint64_t count) {
  return std::to_string(count * kMiB) + "\n";
}

TEST_P(GroupRoom, IsTheLeastOverTheGroupItsAncestorsAndAvailableMemory) {
  const GroupCase& group = GetParam();
  FakeRoot root;
  writeV2Process(root);
  // Holds pointers into the test parameter, which outlives the loop. An empty text means that its
  // file is not created, so a case cannot describe a file that exists but is empty.
  const std::pair<const char*, const std::string*> files[] = {
      {"sys/fs/cgroup/a/memory.max", &group.outerMax},
      {"sys/fs/cgroup/a/memory.current", &group.outerCurrent},
      {"sys/fs/cgroup/a/b/memory.max", &group.innerMax},
      {"sys/fs/cgroup/a/b/memory.current", &group.innerCurrent},
  };
  for (const auto& [file, text] : files) {
    if (!text->empty()) {
      root.write(file, *text);
    }
  }
  EXPECT_EQ(memoryRoom(root.path()), group.room);
}

// Each level leaves its limit less its usage, and the smallest result counts. In
// TheTightestLevelCounts a leaves 300 - 100 = 200 and b 150 - 90 = 60, so the room is 60 MiB; with
// a at 250 used it leaves 50, and the parent decides. A usage of 101 against a limit of 100 must
// give 0, not an unsigned wrap to a huge room. An unreadable usage counts as nothing used.
INSTANTIATE_TEST_SUITE_P(
    MemoryRoom, GroupRoom,
    testing::Values(
        GroupCase{"AnAncestorsLimitHoldsTheGroup", mib(300), mib(100), "max\n", mib(60),
                  200 * kMiB},
        GroupCase{"TheTightestLevelCounts", mib(300), mib(100), mib(150), mib(90), 60 * kMiB},
        GroupCase{"AnAncestorTighterThanTheGroupCounts", mib(300), mib(250), mib(150), mib(90),
                  50 * kMiB},
        GroupCase{"AvailableMemoryBelowTheGroupsRoomCounts", "", "", mib(4096), "0\n", 512 * kMiB},
        GroupCase{"AGroupOverItsLimitHasNoRoom", "", "", mib(100), mib(101), 0},
        GroupCase{"AnUnreadableUsageLeavesTheLimit", "", "", mib(100), "garbage\n", 100 * kMiB},
        // A file of one byte is read whole: its read ends with a single byte.
        GroupCase{"ALimitOfOneByteIsRead", "", "", "0", "", 0}),
    [](const testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

TEST(MemoryRoom, CgroupV1) {
  FakeRoot root;
  root.write("proc/meminfo", "MemAvailable: " + kib(512 * kMiB) + "\n");
  root.write("proc/self/cgroup", "12:memory:/docker/abc\n0::/\n");
  // The mount's root equals the process's group, so the limit and usage files lie directly in the
  // mount directory. The memory line of the cgroup table decides here, although a v2 line stands
  // beside it.
  root.write("proc/self/mountinfo",
             "41 30 0:37 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n");
  root.write("sys/fs/cgroup/memory/memory.limit_in_bytes", std::to_string(256 * kMiB) + "\n");
  root.write("sys/fs/cgroup/memory/memory.usage_in_bytes", std::to_string(56 * kMiB) + "\n");
  // 256 - 56 = 200 MiB, which is below the 512 MiB available.
  EXPECT_EQ(memoryRoom(root.path()), 200 * kMiB);
  // v1's "no limit" is a huge number, which bounds nothing.
  root.write("sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
  EXPECT_EQ(memoryRoom(root.path()), 512 * kMiB);
}

// The resize dialog on a machine whose /proc/meminfo reports 512 MiB
// available and no swap: a vector of 100,000,000 elements (1.2 GB at the
// rebuild's peak) is refused with the table as it was, one of 1,000,000 is
// made.
const FakeRoot* ceilingRoot = nullptr;

// Takes no arguments, so the root reaches it through ceilingRoot, which must be set before the
// command loop can call this. Without any figure it returns kMax, a ceiling that no request
// exceeds.
std::uint64_t fakeRootCeiling() {
  return memoryRoom(ceilingRoot->path()).value_or(kMax);
}

TEST(MemoryRoom, ResizeUnderFiveHundredTwelveMebibytes) {
  FakeRoot root;
  root.write("proc/meminfo", "MemAvailable: 524288 kB\nSwapFree: 0 kB\n");
  ceilingRoot = &root;
  wiktor table;
  ASSERT_EQ(table.add(3), 0);
  // Resizes vector 1 twice in one run of the loop. At the 12 bytes per element of the peak given
  // above, the first request needs about 1,200,000,000 bytes against 536,870,912 available, the
  // second about 12,000,000.
  ScriptedConsole console("r1\n100000000\nxr1\n1000000\nx");
  runTarnel(console, table, calendarTime, fakeRootCeiling);
  // Cleared before the checks because a failing ASSERT returns at once, which would leave the
  // pointer aimed at a destroyed root.
  ceilingRoot = nullptr;
  constexpr char kPrompt[] = "Podaj nowy rozmiar 1 wektora : ";
  EXPECT_EQ(replyAfter(console.output(), kPrompt),
            "\n\nBlad danych! (Wektor nie istnieje, lub za duza dlugosc)");
  // Has to hold before the elements are indexed below. The values 10 and 12 then show that the old
  // contents came through both the refusal and the resize.
  ASSERT_EQ(table.sizes[1], 1'000'000);
  EXPECT_EQ(table.data[1][0], 10);
  EXPECT_EQ(table.data[1][2], 12);
  // The same prompt appears once per request, so the last occurrence belongs to the accepted one.
  const std::size_t second = console.output().rfind(kPrompt);
  std::string listing;
  // The expected reply is built from the table itself, as a listing of a million elements cannot
  // be spelled out here.
  showInto(table, listing);
  EXPECT_EQ(replyAfter(console.output(), kPrompt, second), "\n" + listing);
}

}  // namespace

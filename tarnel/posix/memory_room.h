// How much memory Linux can give the process now, from its own figures: the
// memory it reports available plus the free swap (/proc/meminfo), and the
// room left under the memory limits of the process's control group
// (cgroup v2 or v1, found through /proc/self/cgroup and
// /proc/self/mountinfo). Pure functions over the files' text, and one over a
// root directory, so that a fake /proc and cgroup tree stands in for the
// machine's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// MemAvailable plus SwapFree of /proc/meminfo's text, in bytes (saturating);
// none without a readable MemAvailable (kernels before 3.14). A missing or
// unreadable SwapFree counts as no swap.
std::optional<std::uint64_t> availableMemory(std::string_view meminfo);

// A number as a cgroup file holds it ("max" for no limit, then a line end).
struct CgroupFigure {
  bool unlimited = false;
  std::uint64_t bytes = 0;
};
// None for anything else: an empty file, other text, a number too large.
std::optional<CgroupFigure> parseCgroupFigure(std::string_view text);

// Where the memory limits of the process's control group live: the
// directory of its group, and that of the hierarchy's root as mounted, from
// which the group's ancestors are reached.
struct MemoryCgroup {
  enum class Version { v1, v2 } version = Version::v2;
  std::string mountPoint;  // absolute, as the mount table names it
  std::string group;       // below mountPoint, "" for the mount's root
};

// The memory controller's group from /proc/self/cgroup and
// /proc/self/mountinfo: a v1 hierarchy with the memory controller when there
// is one, otherwise the v2 one. None when the group is not under a mounted
// hierarchy.
std::optional<MemoryCgroup> findMemoryCgroup(std::string_view procSelfCgroup,
                                             std::string_view mountinfo);

// The least room (limit less usage) over the group and each of its
// ancestors up to the mounted root that has a limit: a group is held to
// every limit above it, and each level's usage counts its descendants. None
// when no level has a readable limit. root is "/" for the machine.
std::optional<std::uint64_t> cgroupRoom(const std::filesystem::path& root,
                                        const MemoryCgroup& cgroup);

// findMemoryCgroup over root's /proc/self/cgroup and /proc/self/mountinfo
// (root is "/" for the machine).
std::optional<MemoryCgroup> processMemoryCgroup(const std::filesystem::path& root);

// The least of availableMemory (root's /proc/meminfo) and the cgroupRoom of
// cgroup when there is one; none when neither can be read.
std::optional<std::uint64_t> memoryRoom(const std::filesystem::path& root,
                                        const std::optional<MemoryCgroup>& cgroup);
// The same for the process's own group, found first.
std::optional<std::uint64_t> memoryRoom(const std::filesystem::path& root);

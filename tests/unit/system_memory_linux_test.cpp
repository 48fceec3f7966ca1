/*
 * Checks the Linux memory readers against fake proc and sys trees written into each test's scratch
 * directory. control_group takes a tree root and finds the process's group from proc/self/cgroup
 * and the mount from proc/self/mountinfo. It is expected to return the tightest limit over the
 * group and its ancestors, with what is left of it, or nothing. available and process_use read
 * proc/meminfo and proc/self/status below the same kind of root.
 */
#include "common/system_memory_linux.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_support.hpp"

namespace scrivlet::linux_memory {
namespace {

using testing::ScratchDirTest;
using LinuxMemoryFiles = ScratchDirTest;

// One mebibyte, 1048576 bytes; the cases give sizes in MiB and this scales them to bytes.
constexpr std::size_t kMiB = std::size_t{1} << 20;

// A file body written as the kernel writes a byte count: bytes(600) is "629145600\n".
std::string bytes(std::size_t mib) { return std::to_string(mib * kMiB) + "\n"; }

// The mounts of a hybrid system like this one: v1 controllers beside an empty v2 hierarchy.
const std::string kHybridMounts =
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime shared:9 - cgroup cgroup rw,memory\n"
    "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
// The memory controller places the process in /api/run, so v1 cases read memory/api/run,
// memory/api and memory itself.
const std::string kHybridGroups = "4:memory:/api/run\n1:cpu:/\n0::/\n";
// A single cgroup2 mount with root "/", so a group's files sit at the same path below
// sys/fs/cgroup.
const std::string kV2Mounts = "30 23 0:26 / /sys/fs/cgroup rw,nosuid - cgroup2 cgroup2 rw,nsdelegate\n";
// Case three expects this value in every limit file to count as no limit at all.
const std::string kV1Unlimited = "9223372036854771712\n";

TEST_F(LinuxMemoryFiles, ControlGroupLimitIsTheSmallestOverTheGroupAndItsAncestors) {
  const std::string v1 = "sys/fs/cgroup/memory/";
  const std::string v2 = "sys/fs/cgroup/";
  // An empty limit_and_left means no group is expected. Case one works out as 1024 − (600 − 100
  // total_inactive_file) = 524, ignoring the plain inactive_file of v1. Case four works out as
  // 2100 − 20 = 2080, which is above 2048, so 0 is left.
  const struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::optional<std::pair<std::size_t, std::size_t>> limit_and_left;  // in MiB
  } cases[] = {
      {"v1: the group's own limit, less what it holds but its inactive file pages",
       {{"proc/self/cgroup", kHybridGroups},
        {"proc/self/mountinfo", kHybridMounts},
        {v1 + "memory.limit_in_bytes", kV1Unlimited},
        {v1 + "api/memory.limit_in_bytes", kV1Unlimited},
        {v1 + "api/run/memory.limit_in_bytes", bytes(1024)},
        {v1 + "api/run/memory.usage_in_bytes", bytes(600)},
        {v1 + "api/run/memory.stat", "cache 5\ninactive_file 7\ntotal_inactive_file " + bytes(100)}},
       {{1024, 524}}},
      {"v1: an ancestor's limit, closer to its usage than the group's",
       {{"proc/self/cgroup", kHybridGroups},
        {"proc/self/mountinfo", kHybridMounts},
        {v1 + "api/memory.limit_in_bytes", bytes(800)},
        {v1 + "api/memory.usage_in_bytes", bytes(700)},
        {v1 + "api/run/memory.limit_in_bytes", bytes(1024)},
        {v1 + "api/run/memory.usage_in_bytes", bytes(300)}},
       {{800, 100}}},
      {"v1: no limit anywhere",
       {{"proc/self/cgroup", kHybridGroups},
        {"proc/self/mountinfo", kHybridMounts},
        {v1 + "memory.limit_in_bytes", kV1Unlimited},
        {v1 + "api/run/memory.limit_in_bytes", kV1Unlimited},
        {v1 + "api/run/memory.usage_in_bytes", bytes(300)}},
       std::nullopt},
      {"v2: \"max\" in the group, a limit above it; usage beyond a limit leaves nothing",
       {{"proc/self/cgroup", "0::/user.slice/app.scope\n"},
        {"proc/self/mountinfo", kV2Mounts},
        {v2 + "user.slice/app.scope/memory.max", "max\n"},
        {v2 + "user.slice/app.scope/memory.current", bytes(900)},
        {v2 + "user.slice/memory.max", bytes(2048)},
        {v2 + "user.slice/memory.current", bytes(2100)},
        {v2 + "user.slice/memory.stat", "anon 1\ninactive_file " + bytes(20)}},
       {{2048, 0}}},
      {"v2: a mount whose top is the group itself (a container's namespace) is read from its top",
       {{"proc/self/cgroup", "0::/ctr/app\n"},
        {"proc/self/mountinfo", "30 23 0:26 /ctr /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
        {v2 + "app/memory.max", bytes(512)},
        {v2 + "app/memory.current", bytes(12)},
        {v2 + "ctr/app/memory.max", bytes(1)}},
       {{512, 500}}},
      {"a group outside what its mount shows is not read",
       {{"proc/self/cgroup", "0::/other/app\n"},
        {"proc/self/mountinfo", "30 23 0:26 /ctr /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"},
        {v2 + "memory.max", bytes(8)},
        {v2 + "app/memory.max", bytes(8)}},
       std::nullopt},
      {"a limit whose usage cannot be read leaves the whole limit",
       {{"proc/self/cgroup", "0::/app\n"}, {"proc/self/mountinfo", kV2Mounts}, {v2 + "app/memory.max", bytes(64)}},
       {{64, 64}}},
      {"no cgroup file", {{"proc/self/mountinfo", kV2Mounts}, {v2 + "memory.max", bytes(64)}}, std::nullopt},
  };
  // Case five shows the mount's top /ctr being stripped: /ctr/app is read from sys/fs/cgroup/app,
  // so its 1 MiB decoy under ctr/app is never used.
  for (const Case& c : cases) {
    // Each case gets its own root named by its index, so one case's files never show up in
    // another.
    const std::string tree = std::to_string(&c - cases);
    for (const auto& [path, text] : c.files) testing::put(tree + "/" + path, text);
    const auto group = control_group(tree);
    // ASSERT stops the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(group.has_value(), c.limit_and_left.has_value()) << c.name;
    if (!group) continue;
    EXPECT_EQ(group->limit, c.limit_and_left->first * kMiB) << c.name;
    EXPECT_EQ(group->left, c.limit_and_left->second * kMiB) << c.name;
  }
}

// MemAvailable and the Vm lines are in kB, so the expected bytes are shifted left by ten.
TEST_F(LinuxMemoryFiles, AvailableMemoryAndWhatTheProcessUses) {
  testing::put("t/proc/meminfo", "MemTotal:       24000000 kB\nMemFree:  100 kB\nMemAvailable:   21976420 kB\n");
  testing::put("t/proc/self/status", "Name:\tx\nVmPeak:\t  999 kB\nVmSize:\t   2048 kB\nVmData:\t    512 kB\n");
  EXPECT_EQ(available("t"), std::size_t{21976420} << 10);
  const ProcessMemory used = process_use("t");
  EXPECT_EQ(used.address_space, std::size_t{2048} << 10);
  EXPECT_EQ(used.data, std::size_t{512} << 10);
  // A meminfo without MemAvailable gives nullopt, and the missing status file leaves the address
  // space at zero.
  testing::put("u/proc/meminfo", "MemTotal: 1 kB\n");
  EXPECT_EQ(available("u"), std::nullopt);
  EXPECT_EQ(process_use("u").address_space, 0u);
}

}  // namespace
}  // namespace scrivlet::linux_memory

#pragma once
// The Linux readers behind system_memory(). Each puts `root` before the paths it reads: "" for
// the system's own files, a tree of its own in a test.

#include <cstddef>
#include <optional>
#include <string>

#include "common/system_memory.hpp"

namespace scrivlet::linux_memory {

// MemAvailable from proc/meminfo: memory not in use and memory the system can reclaim.
std::optional<std::size_t> available(const std::string& root);

// The limit of the process's control groups and what is left below it: the smallest over its
// group in each hierarchy that has a memory controller (cgroup v2, and v1's "memory") and over
// the ancestors of that group, where their files can be read. Page cache the group can drop
// (inactive file pages) counts as left. Absent where no limit is set.
struct GroupMemory {
  std::size_t limit = 0;
  std::size_t left = 0;
};
std::optional<GroupMemory> control_group(const std::string& root);

// VmSize and VmData from proc/self/status.
ProcessMemory process_use(const std::string& root);

}  // namespace scrivlet::linux_memory

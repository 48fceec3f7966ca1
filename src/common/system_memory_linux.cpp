#include "common/system_memory_linux.hpp"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_io.hpp"

namespace scrivlet {
namespace linux_memory {
namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// A small file of the kernel's, whole; absent where it cannot be read.
std::optional<std::string> read_small(const std::string& path) {
  auto text = read_regular_file_bytes(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::vector<std::string_view> split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<std::size_t> decimal(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  std::size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || value > (kNoLimit - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// The number after `key` on its line of a "key value" file (meminfo, status, memory.stat).
std::optional<std::size_t> field(std::string_view text, std::string_view key) {
  for (const std::string_view line : split(text, '\n')) {
    if (!line.starts_with(key)) continue;
    std::string_view rest = line.substr(key.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    return decimal(rest.substr(0, rest.find(' ')));
  }
  return std::nullopt;
}

std::optional<std::size_t> kib_field(std::string_view text, std::string_view key) {
  const auto kib = field(text, key);
  if (!kib || *kib > kNoLimit >> 10) return std::nullopt;
  return *kib << 10;
}

// The files of one cgroup version: its limit, its usage, and the usage it can drop.
struct GroupFiles {
  const char* limit;
  const char* usage;
  const char* inactive_file;  // the key in memory.stat
};
constexpr GroupFiles kV2{"memory.max", "memory.current", "inactive_file"};
constexpr GroupFiles kV1{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};

// v1 writes its "no limit" as the largest page-aligned count it keeps, about 2^63; v2 as "max".
constexpr std::size_t kV1Unlimited = std::size_t{1} << 62;

// Folds one group's directory into what the groups allow.
void fold_group(const std::string& dir, const GroupFiles& files, GroupMemory& seen) {
  const auto limit_text = read_small(dir + "/" + files.limit);
  if (!limit_text) return;
  const auto limit = decimal(*limit_text);
  if (!limit || *limit >= kV1Unlimited) return;  // "max", or v1's no limit
  seen.limit = std::min(seen.limit, *limit);
  const auto usage_text = read_small(dir + "/" + files.usage);
  const auto usage = usage_text ? decimal(*usage_text) : std::nullopt;
  if (!usage) {
    seen.left = std::min(seen.left, *limit);
    return;
  }
  const auto stat = read_small(dir + "/memory.stat");
  const auto droppable = stat ? field(*stat, std::string(files.inactive_file) + " ") : std::nullopt;
  const std::size_t held = *usage - std::min(*usage, droppable.value_or(0));
  seen.left = std::min(seen.left, *limit > held ? *limit - held : 0);
}

// A cgroup mount from proc/self/mountinfo: where it is, and which group is at its top.
struct Mount {
  std::string point;
  std::string group;
};

// The mount of the v2 hierarchy (v2 true) or of v1's memory controller.
std::optional<Mount> find_mount(const std::string& mountinfo, bool v2) {
  for (const std::string_view line : split(mountinfo, '\n')) {
    // ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER_OPTIONS
    const std::size_t dash = line.find(" - ");
    if (dash == std::string_view::npos) continue;
    const auto fields = split(line.substr(0, dash), ' ');
    const auto tail = split(line.substr(dash + 3), ' ');
    if (fields.size() < 5 || tail.size() < 3) continue;
    bool memory = false;
    for (const std::string_view option : split(tail[2], ',')) memory = memory || option == "memory";
    if (v2 ? tail[0] == "cgroup2" : tail[0] == "cgroup" && memory)
      return Mount{std::string(fields[4]), std::string(fields[3])};
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> available(const std::string& root) {
  const auto meminfo = read_small(root + "/proc/meminfo");
  return meminfo ? kib_field(*meminfo, "MemAvailable:") : std::nullopt;
}

std::optional<GroupMemory> control_group(const std::string& root) {
  const auto groups = read_small(root + "/proc/self/cgroup");
  const auto mountinfo = read_small(root + "/proc/self/mountinfo");
  if (!groups || !mountinfo) return std::nullopt;
  GroupMemory seen{kNoLimit, kNoLimit};
  for (const std::string_view line : split(*groups, '\n')) {
    // HIERARCHY:CONTROLLERS:PATH; v2's line is "0::PATH".
    const auto parts = split(line, ':');
    if (parts.size() < 3) continue;
    bool memory = false;
    for (const std::string_view controller : split(parts[1], ',')) memory = memory || controller == "memory";
    const bool v2 = parts[0] == "0" && parts[1].empty();
    if (!v2 && !memory) continue;
    const auto mount = find_mount(*mountinfo, v2);
    if (!mount) continue;
    // The path is the group's from the top of the hierarchy; the mount shows it from its own top.
    std::string path(line.substr(parts[0].size() + parts[1].size() + 2));
    if (mount->group != "/") {
      // A group outside what the mount shows has no files to read.
      if (!path.starts_with(mount->group + "/") && path != mount->group) continue;
      path.erase(0, mount->group.size());
    }
    while (!path.empty() && path.back() == '/') path.pop_back();
    const std::string top = root + mount->point;
    for (;;) {
      fold_group(top + path, v2 ? kV2 : kV1, seen);
      if (path.empty()) break;
      const std::size_t parent = path.rfind('/');
      path.resize(parent == std::string::npos ? 0 : parent);
    }
  }
  if (seen.limit == kNoLimit) return std::nullopt;
  return seen;
}

ProcessMemory process_use(const std::string& root) {
  const auto status = read_small(root + "/proc/self/status");
  if (!status) return {};
  return {kib_field(*status, "VmSize:").value_or(0), kib_field(*status, "VmData:").value_or(0)};
}

}  // namespace linux_memory

namespace {

std::size_t physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return linux_memory::kNoLimit;
  const auto count = static_cast<std::size_t>(pages);
  const auto size = static_cast<std::size_t>(page);
  return count > linux_memory::kNoLimit / size ? linux_memory::kNoLimit : count * size;
}

}  // namespace

SystemMemory system_memory() {
  const std::size_t physical = physical_memory();
  SystemMemory memory{physical, linux_memory::available("").value_or(physical)};
  if (const auto group = linux_memory::control_group("")) {
    memory.most = std::min(memory.most, group->limit);
    memory.left = std::min(memory.left, group->left);
  }
  return memory;
}

ProcessMemory process_memory() { return linux_memory::process_use(""); }

}  // namespace scrivlet

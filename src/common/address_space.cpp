#include "common/address_space.hpp"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace scrivlet {
namespace {

bool unlimited(int resource) {
  struct rlimit limit;
  return ::getrlimit(resource, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

std::size_t limit_of(int resource) {
  struct rlimit limit;
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::numeric_limits<std::size_t>::max();
  }
  return static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page <= 0) return std::numeric_limits<std::size_t>::max();
  const auto count = static_cast<std::size_t>(pages);
  const auto size = static_cast<std::size_t>(page);
  return count > std::numeric_limits<std::size_t>::max() / size ? std::numeric_limits<std::size_t>::max()
                                                                : count * size;
}

}  // namespace

bool address_space_unlimited() { return unlimited(RLIMIT_AS) && unlimited(RLIMIT_DATA); }

std::size_t memory_ceiling() { return std::min({limit_of(RLIMIT_AS), limit_of(RLIMIT_DATA), physical_memory()}); }

namespace {

// What the system can still give, from MemAvailable in /proc/meminfo (memory not in use and
// memory it can reclaim); the whole physical memory where that cannot be read.
std::size_t available_bytes() {
  std::FILE* meminfo = std::fopen("/proc/meminfo", "re");
  if (meminfo == nullptr) return physical_memory();
  char line[256];
  unsigned long long kib = 0;
  bool found = false;
  while (!found && std::fgets(line, sizeof line, meminfo) != nullptr) {
    found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
  }
  std::fclose(meminfo);
  return found ? static_cast<std::size_t>(kib) << 10 : physical_memory();
}

}  // namespace

void require_memory(std::size_t more) {
  // A text that grows by a multiple of itself is copied as it grows: the old and the new one,
  // and often a copy of a value it holds, are there at once.
  if (more > available_bytes() / 2) throw std::bad_alloc();
}

void keep_freed_memory() {
  constexpr int kKept = 256 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kKept);
  ::mallopt(M_TRIM_THRESHOLD, kKept);
}

}  // namespace scrivlet

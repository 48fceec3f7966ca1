#include "common/address_space.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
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

std::size_t memory_ceiling() {
  return std::min({limit_of(RLIMIT_AS), limit_of(RLIMIT_DATA), physical_memory()});
}

void require_memory(std::size_t bytes) {
  if (bytes > memory_ceiling()) throw std::bad_alloc();
}

}  // namespace scrivlet

/*
 * Turns the process's own address-space and data limits into byte counts and weighs them, less
 * what it already uses, against what the system reports, so that a large allocation can be refused
 * before it is tried.
 */
#include "common/address_space.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <limits>
#include <new>

#include "common/system_memory.hpp"

namespace scrivlet {
namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

std::size_t limit_of(int resource) {
  struct rlimit limit;
  // A failed query counts as no limit, the same as an infinite one.
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return static_cast<std::size_t>(limit.rlim_cur);
}

// What is left below a limit of the process's own.
std::size_t left_below(int resource, std::size_t used) {
  const std::size_t limit = limit_of(resource);
  if (limit == kNoLimit) return kNoLimit;
  // Use at or above the limit leaves zero, so any nonzero request then throws.
  return limit > used ? limit - used : 0;
}

}  // namespace

bool address_space_unlimited() { return limit_of(RLIMIT_AS) == kNoLimit && limit_of(RLIMIT_DATA) == kNoLimit; }

std::size_t memory_ceiling() { return std::min({limit_of(RLIMIT_AS), limit_of(RLIMIT_DATA), system_memory().most}); }

void require_memory(std::size_t more) {
  if (more > system_memory().left / 2) throw std::bad_alloc();
  const ProcessMemory used = process_memory();
  if (more > left_below(RLIMIT_AS, used.address_space) || more > left_below(RLIMIT_DATA, used.data)) {
    throw std::bad_alloc();
  }
}

}  // namespace scrivlet

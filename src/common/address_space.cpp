#include "common/address_space.hpp"

#include <sys/resource.h>

namespace scrivlet {
namespace {

bool unlimited(int resource) {
  struct rlimit limit;
  return ::getrlimit(resource, &limit) == 0 && limit.rlim_cur == RLIM_INFINITY;
}

}  // namespace

bool address_space_unlimited() { return unlimited(RLIMIT_AS) && unlimited(RLIMIT_DATA); }

}  // namespace scrivlet

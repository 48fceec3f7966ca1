#include <malloc.h>

#include "common/freed_memory.hpp"

namespace scrivlet {

void keep_freed_memory() {
  // glibc maps a large block of its own and unmaps it when freed, and gives back the top of the
  // heap once that is free: both thresholds raised, freed blocks stay for the next allocation.
  constexpr int kKept = 256 << 20;
  ::mallopt(M_MMAP_THRESHOLD, kKept);
  ::mallopt(M_TRIM_THRESHOLD, kKept);
}

}  // namespace scrivlet

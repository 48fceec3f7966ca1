#include "common/freed_memory.hpp"

namespace scrivlet {

void keep_freed_memory() {
  // Nothing to set: macOS's allocator keeps freed large blocks in a cache of its own and hands
  // their pages back lazily (madvise with MADV_FREE_REUSABLE), so that taking them again costs
  // no new mapping; it has no setting that would keep more.
}

}  // namespace scrivlet

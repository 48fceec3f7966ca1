#include "common/address_space.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <new>

namespace scrivlet {
namespace {

// A buffer the system's memory cannot hold is refused before it is asked for; an ordinary one
// is not.
TEST(Memory, ABufferBeyondWhatTheSystemHasLeftIsRefused) {
  EXPECT_THROW(require_memory(std::numeric_limits<std::size_t>::max() / 2), std::bad_alloc);
  EXPECT_NO_THROW(require_memory(std::size_t{1} << 20));
  EXPECT_GE(memory_ceiling(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace scrivlet

#include "document/record_pool.hpp"

#include <gtest/gtest.h>

namespace scrivlet::document {
namespace {

// Records come from one pool in every build; where memory is checked, a record used after its
// release is reported.
TEST(RecordPool, ARecordUsedAfterItsReleaseIsReported) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIVLET_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(SCRIVLET_TEST_ASAN)
  EXPECT_DEATH(
      {
        void* record = detail::allocate_record(48);
        detail::free_record(record, 48);
        volatile char c = static_cast<char*>(record)[40];
        (void)c;
      },
      "use-after-poison");
#else
  GTEST_SKIP() << "memory is not checked in this build";
#endif
}

}  // namespace
}  // namespace scrivlet::document

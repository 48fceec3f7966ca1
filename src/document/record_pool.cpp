// The record pool: records of up to kClasses * kGrain bytes, by size in steps of kGrain, carved
// from blocks of kBlock bytes; larger ones (no kind has one) come from the heap. Every build
// takes records from here, those that check memory too: under AddressSanitizer a record is
// poisoned from its release to its next allocation, and the space of a block is poisoned until
// it is handed out, so that a record used after its release, or space never handed out, is
// reported like freed heap memory.

#include "document/record_pool.hpp"

#include <cstddef>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIVLET_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SCRIVLET_ASAN 1
#endif
#if defined(SCRIVLET_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace scrivlet::document::detail {
namespace {

constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kClasses = 32;
constexpr std::size_t kBlock = std::size_t{64} << 10;

class RecordPool {
 public:
  void* allocate(std::size_t size) {
    const std::size_t step = (size + kGrain - 1) / kGrain;
    if (step >= kClasses) return ::operator new(size);
    const std::size_t bytes = step * kGrain;
    if (Free* free = free_[step]) {
      unpoison(free, bytes);
      free_[step] = free->next;
      return free;
    }
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
      // The rest of the last block is left. Each block begins with a link to the one before, so
      // that all stay reachable: a leak checker would take a block that holds no record in use
      // for one lost.
      char* block = static_cast<char*>(::operator new(kBlock));
      *reinterpret_cast<char**>(block) = blocks_;
      blocks_ = block;
      next_ = block + kGrain;
      end_ = block + kBlock;
      poison(next_, static_cast<std::size_t>(end_ - next_));
    }
    void* space = next_;
    next_ += bytes;
    unpoison(space, bytes);
    return space;
  }

  void free(void* record, std::size_t size) noexcept {
    const std::size_t step = (size + kGrain - 1) / kGrain;
    if (step >= kClasses) return ::operator delete(record);
    free_[step] = new (record) Free{free_[step]};
    poison(record, step * kGrain);
  }

 private:
  struct Free {
    Free* next;
  };
  static void poison(void* space, std::size_t bytes) noexcept {
#if defined(SCRIVLET_ASAN)
    __asan_poison_memory_region(space, bytes);
#else
    (void)space, (void)bytes;
#endif
  }
  static void unpoison(void* space, std::size_t bytes) noexcept {
#if defined(SCRIVLET_ASAN)
    __asan_unpoison_memory_region(space, bytes);
#else
    (void)space, (void)bytes;
#endif
  }

  Free* free_[kClasses] = {};
  char* blocks_ = nullptr;  // the newest block
  char* next_ = nullptr;
  char* end_ = nullptr;
};

thread_local RecordPool record_pool;

}  // namespace

void* allocate_record(std::size_t size) { return record_pool.allocate(size); }
void free_record(void* record, std::size_t size) noexcept { record_pool.free(record, size); }

}  // namespace scrivlet::document::detail

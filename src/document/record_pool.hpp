#pragma once
// The memory the tree's nodes keep their records in. A tree has tens of thousands of records,
// made one after the other and mostly kept to the end, so they come from a pool: records of one
// size are carved in the order they are made from blocks of their own, which keeps a tree read
// in order close together in memory, and a freed record waits for the next of its size.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace scrivlet::document::detail {

void* allocate_record(std::size_t size);
void free_record(void* record, std::size_t size) noexcept;

template <class T>
struct RecordDelete {
  void operator()(T* record) const noexcept {
    record->~T();
    free_record(record, sizeof(T));
  }
};
template <class T>
using RecordPtr = std::unique_ptr<T, RecordDelete<T>>;

template <class T, class... Args>
RecordPtr<T> make_record(Args&&... args) {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  void* space = allocate_record(sizeof(T));
  try {
    return RecordPtr<T>(new (space) T(std::forward<Args>(args)...));
  } catch (...) {
    free_record(space, sizeof(T));
    throw;
  }
}

}  // namespace scrivlet::document::detail

#pragma once
// Storage for records of which each holds a few of many possible fields: a sidecar can give an
// entry for every section of a large document, so an entry should cost what it gives, not what
// it could give.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace scrivlet::inject {

// A presence mask has a bit for each field: a field enum's values count from 0 and stay below this.
inline constexpr std::size_t kMaxSparseFields = 16;

// The values of the fields present, one block in field order, and a mask of which are present.
template <class Field, class T>
class SparseFields {
  // Growing moves the values into a new block, which must not fail halfway.
  static_assert(std::is_nothrow_move_constructible_v<T>);

 public:
  SparseFields() = default;
  SparseFields(const SparseFields& other) {
    const std::size_t n = other.size();
    if (n == 0) return;
    T* copy = std::allocator<T>().allocate(n);
    try {
      std::uninitialized_copy_n(other.values_, n, copy);
    } catch (...) {
      std::allocator<T>().deallocate(copy, n);
      throw;
    }
    values_ = copy;
    present_ = other.present_;
  }
  SparseFields(SparseFields&& other) noexcept
      : values_(std::exchange(other.values_, nullptr)), present_(std::exchange(other.present_, 0)) {}
  SparseFields& operator=(const SparseFields& other) {
    if (this != &other) *this = SparseFields(other);
    return *this;
  }
  SparseFields& operator=(SparseFields&& other) noexcept {
    std::swap(values_, other.values_);
    std::swap(present_, other.present_);
    return *this;
  }
  ~SparseFields() { release(); }

  std::size_t size() const { return static_cast<std::size_t>(std::popcount(present_)); }
  bool contains(Field field) const { return (present_ & bit(field)) != 0; }
  // The value of field; null when it is absent.
  const T* find(Field field) const { return contains(field) ? values_ + rank(field) : nullptr; }
  T* find(Field field) { return contains(field) ? values_ + rank(field) : nullptr; }

  // Stores value for field, in place of any it held. A new field grows the block by one: fields
  // come a few to a record, and the block stays as small as they are.
  void set(Field field, T value) {
    if (T* held = find(field)) {
      *held = std::move(value);
      return;
    }
    const std::size_t n = size();
    const std::size_t at = rank(field);
    T* grown = std::allocator<T>().allocate(n + 1);
    std::uninitialized_move_n(values_, at, grown);
    std::construct_at(grown + at, std::move(value));
    std::uninitialized_move_n(values_ + at, n - at, grown + at + 1);
    release();
    values_ = grown;
    present_ = static_cast<std::uint16_t>(present_ | bit(field));
  }

 private:
  static std::uint16_t bit(Field field) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(field)); }
  // How many present fields come before field.
  std::size_t rank(Field field) const {
    return static_cast<std::size_t>(std::popcount(static_cast<std::uint16_t>(present_ & (bit(field) - 1u))));
  }
  void release() {
    if (!values_) return;
    std::destroy_n(values_, size());
    std::allocator<T>().deallocate(values_, size());
  }

  T* values_ = nullptr;
  std::uint16_t present_ = 0;
};

// The same for plain values (a position, a count): up to InPlace of them sit in the record
// itself, where most records keep all theirs; more take a block of their own.
template <class Field, class T, std::size_t InPlace>
class SparseValues {
  static_assert(std::is_trivially_copyable_v<T> && InPlace > 0);

 public:
  SparseValues() = default;
  SparseValues(const SparseValues& other) : present_(other.present_) {
    if (in_place()) {
      storage_ = other.storage_;
      return;
    }
    storage_.block = std::allocator<T>().allocate(size());
    std::copy_n(other.storage_.block, size(), storage_.block);
  }
  SparseValues(SparseValues&& other) noexcept : storage_(other.storage_), present_(std::exchange(other.present_, 0)) {}
  SparseValues& operator=(const SparseValues& other) {
    if (this != &other) *this = SparseValues(other);
    return *this;
  }
  SparseValues& operator=(SparseValues&& other) noexcept {
    std::swap(present_, other.present_);
    std::swap(storage_, other.storage_);
    return *this;
  }
  ~SparseValues() { release(); }

  std::size_t size() const { return static_cast<std::size_t>(std::popcount(present_)); }
  bool contains(Field field) const { return (present_ & bit(field)) != 0; }
  // The value of field; null when it is absent.
  const T* find(Field field) const { return contains(field) ? values() + rank(field) : nullptr; }

  // Stores value for field, in place of any it held.
  void set(Field field, T value) {
    const std::size_t at = rank(field);
    if (contains(field)) {
      values()[at] = value;
      return;
    }
    const std::size_t n = size();
    T all[kMaxSparseFields];
    std::copy_n(values(), at, all);
    all[at] = value;
    std::copy_n(values() + at, n - at, all + at + 1);
    T* to = n + 1 <= InPlace ? storage_.local : std::allocator<T>().allocate(n + 1);
    release();
    std::copy_n(all, n + 1, to);
    if (n + 1 > InPlace) storage_.block = to;
    present_ = static_cast<std::uint16_t>(present_ | bit(field));
  }

 private:
  static std::uint16_t bit(Field field) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(field)); }
  std::size_t rank(Field field) const {
    return static_cast<std::size_t>(std::popcount(static_cast<std::uint16_t>(present_ & (bit(field) - 1u))));
  }
  bool in_place() const { return size() <= InPlace; }
  const T* values() const { return in_place() ? storage_.local : storage_.block; }
  T* values() { return in_place() ? storage_.local : storage_.block; }
  void release() {
    if (!in_place()) std::allocator<T>().deallocate(storage_.block, size());
  }

  union Storage {
    T local[InPlace];
    T* block;
  } storage_{};
  std::uint16_t present_ = 0;  // last, so that a record can keep a flag in the padding after it
};

// A part that few records hold: absent, it costs a pointer; copying the record copies it.
template <class T>
class RarePart {
 public:
  RarePart() = default;
  RarePart(const RarePart& other) : part_(other.part_ ? std::make_unique<T>(*other.part_) : nullptr) {}
  RarePart(RarePart&&) noexcept = default;
  RarePart& operator=(const RarePart& other) {
    if (this != &other) part_ = other.part_ ? std::make_unique<T>(*other.part_) : nullptr;
    return *this;
  }
  RarePart& operator=(RarePart&&) noexcept = default;

  // Null while the record holds none.
  const T* get() const { return part_.get(); }
  T* get() { return part_.get(); }
  // The part, made empty when first asked for.
  T& make() {
    if (!part_) part_ = std::make_unique<T>();
    return *part_;
  }

 private:
  std::unique_ptr<T> part_;
};

}  // namespace scrivlet::inject

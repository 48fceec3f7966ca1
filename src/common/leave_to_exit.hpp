#pragma once
// Values a command has finished with at its very end, such as the document tree: taking a
// large tree apart node by node costs time and gives nothing back that the process's exit would
// not. The same in every build: a leak checker sees the values as still in use, not lost.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace scrivlet {

namespace detail {
// The values left, kept reachable so that a leak checker sees them as still in use rather than
// lost.
inline void* left_values[16];
inline std::size_t left_count = 0;
}  // namespace detail

template <class T>
void leave_to_exit(T&& value) {
  if (detail::left_count == std::size(detail::left_values)) return;
  using Value = std::remove_cvref_t<T>;
  if (auto* kept = new (std::nothrow) Value(std::forward<T>(value))) detail::left_values[detail::left_count++] = kept;
}

}  // namespace scrivlet

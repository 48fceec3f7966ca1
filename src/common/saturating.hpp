#pragma once
// Sums and products of sizes that stop at the largest size instead of wrapping, for bounds
// that a hostile input may drive past what any buffer could hold.

#include <cstddef>
#include <limits>

namespace scrivlet {

inline std::size_t add_sizes(std::size_t a, std::size_t b) {
  return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
}

inline std::size_t times_size(std::size_t a, std::size_t b) {
  return b != 0 && a > std::numeric_limits<std::size_t>::max() / b ? std::numeric_limits<std::size_t>::max() : a * b;
}

}  // namespace scrivlet

/*
 * Parses ASCII decimal digits into a uint64_t; an empty string gives 0.
 */
#include "parser/decimal.hpp"

#include <limits>

namespace scrivlet::parser {

Result<std::uint64_t> parse_u64(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return Error("invalid digit found in string");
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying, so value * 10 + digit never wraps. At 1844674407370955161, digit
    // 5 reaches the maximum and digit 6 fails.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return Error("number too large to fit in target type");
    }
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace scrivlet::parser

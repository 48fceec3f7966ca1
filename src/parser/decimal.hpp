#pragma once
// Section and list-item numbers: unsigned 64-bit decimals in ASCII digits.

#include <cstdint>
#include <string_view>

#include "common/error.hpp"

namespace scrivlet::parser {

// The value of digits, or the integer conversion's own message: "invalid digit found in
// string" for anything but ASCII 0 to 9 (other decimal digits included), "number too large
// to fit in target type" above 18446744073709551615. The first problem from the left decides.
Result<std::uint64_t> parse_u64(std::string_view digits);

}  // namespace scrivlet::parser

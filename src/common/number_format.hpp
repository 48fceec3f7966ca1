#pragma once
// Reading and writing doubles, the same on every platform: the shortest digits that read back
// (fmt's Dragonbox) and decimal literals read correctly rounded (fast_float), where the standard
// library's floating-point from_chars and to_chars are not there (macOS 11's libc++ has neither).

#include <optional>
#include <string>
#include <string_view>

namespace scrivlet {

// Appends the shortest round-trip digits of value in fixed form for exponents -5 to 15
// and in scientific form beyond: 100.0, 0.001, 1e+16, 1.5e-7, -0.0.
void append_json_double(std::string& out, double value);

// Appends the shortest round-trip digits of a finite value in fixed form at any exponent:
// 100.0, 0.0000001, 100000000000000000000.0, -0.0.
void append_fixed_double(std::string& out, double value);

// The double nearest to a decimal literal (digits with an optional sign, point and exponent,
// nothing else): infinite where it is too large for a double, zero of its sign where too small.
// Absent when text is no such literal.
std::optional<double> parse_decimal_double(std::string_view text);

}  // namespace scrivlet

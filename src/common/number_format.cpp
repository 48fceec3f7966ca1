#include "common/number_format.hpp"

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace scrivlet {
namespace {

// The shortest digits that read back as a positive finite value, without trailing zeros, and
// the decimal exponent of the first: 0.00125 is "125" and -3.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits shortest_digits(double value) {
  // fmt writes the shortest digits in fixed or scientific form ("100", "0.00125", "1.5e-07",
  // "1e+16"); what is kept is the digits and where the point stands among them.
  char text[40];
  char* const end = fmt::format_to(text, "{}", value);
  *end = '\0';
  Digits d;
  int before_point = 0;  // significant digits before the point, less leading zeros after it
  bool point = false;
  const char* p = text;
  for (; p != end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = true;
    } else if (*p == '0' && d.digits.empty()) {
      if (point) --before_point;
    } else {
      d.digits += *p;
      if (!point) ++before_point;
    }
  }
  const int written_exponent = p != end ? std::atoi(p + 1) : 0;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.exponent = before_point - 1 + written_exponent;
  return d;
}

// The digits laid out in fixed form with the first at 10^exponent: 100.0, 12.5, 0.00125.
void append_fixed(std::string& out, const Digits& d) {
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (e >= n - 1) {
    out += d.digits;
    out.append(static_cast<std::size_t>(e - n + 1), '0');
    out += ".0";
  } else if (e >= 0) {
    out.append(d.digits, 0, static_cast<std::size_t>(e + 1));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(e + 1));
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out += d.digits;
  }
}

// Writes the sign of value and returns false for zero, having written "0.0".
bool signed_nonzero(std::string& out, double value) {
  if (std::signbit(value)) out += '-';
  if (value != 0) return true;
  out += "0.0";
  return false;
}

}  // namespace

void append_json_double(std::string& out, double value) {
  if (!signed_nonzero(out, value)) return;
  const Digits d = shortest_digits(std::fabs(value));
  if (d.exponent >= -5 && d.exponent <= 15) {
    append_fixed(out, d);
    return;
  }
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += 'e';
  out += d.exponent >= 0 ? '+' : '-';
  out += std::to_string(std::abs(d.exponent));
}

void append_fixed_double(std::string& out, double value) {
  if (signed_nonzero(out, value)) append_fixed(out, shortest_digits(std::fabs(value)));
}

std::optional<double> parse_decimal_double(std::string_view text) {
  double value = 0;
  const char* const end = text.data() + text.size();
  const auto res = fast_float::from_chars(text.data(), end, value, fast_float::chars_format::general);
  if (res.ec != std::errc() || res.ptr != end || text.empty()) return std::nullopt;
  // fast_float reads "inf" and "nan" too; a literal is digits, and is infinite only when too large.
  for (const char c : text) {
    if (c == 'i' || c == 'I' || c == 'n' || c == 'N') return std::nullopt;
  }
  return value;
}

}  // namespace scrivlet

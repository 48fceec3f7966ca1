#include "yaml/scalar.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/number_format.hpp"
#include "common/utf8.hpp"

namespace scrivlet::yaml {
namespace {

using u128 = unsigned __int128;

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> words) {
  for (const auto w : words) {
    if (text == w) return true;
  }
  return false;
}

bool starts_with_sign(std::string_view s) { return !s.empty() && (s.front() == '+' || s.front() == '-'); }

// All of text as digits of the radix; absent when empty, when a character is no digit, or
// beyond 128 bits.
std::optional<u128> parse_radix(std::string_view text, unsigned radix) {
  if (text.empty()) return std::nullopt;
  u128 value = 0;
  const u128 max = ~u128{0};
  for (const char c : text) {
    unsigned d;
    if (is_ascii_digit(c)) {
      d = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    if (d >= radix) return std::nullopt;
    if (value > (max - d) / radix) return std::nullopt;
    value = value * radix + d;
  }
  return value;
}

struct RadixPrefix {
  std::string_view prefix;
  unsigned radix;
};
constexpr RadixPrefix kPrefixes[] = {{"0x", 16}, {"0o", 8}, {"0b", 2}};

// After one leading sign: two or more characters, a "0" first and ASCII digits after it ("0123", "-007").
bool digits_but_not_number(std::string_view text) {
  std::string_view s = text;
  if (starts_with_sign(s)) s.remove_prefix(1);
  if (s.size() < 2 || s.front() != '0') return false;
  for (const char c : s.substr(1)) {
    if (!is_ascii_digit(c)) return false;
  }
  return true;
}

// The unsigned reading, before its range is checked: one "+" may lead; then "0x", "0o" or "0b"
// and digits of that radix (no sign after the prefix), or decimal digits without a sign, not a
// "0" followed by more digits.
std::optional<u128> unsigned_candidate(std::string_view text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  for (const auto& p : kPrefixes) {
    if (!s.starts_with(p.prefix)) continue;
    const std::string_view rest = s.substr(p.prefix.size());
    if (starts_with_sign(rest)) return std::nullopt;
    if (auto v = parse_radix(rest, p.radix)) return v;
  }
  if (starts_with_sign(s) || digits_but_not_number(text)) return std::nullopt;
  return parse_radix(s, 10);
}

struct SignedMagnitude {
  bool negative;
  u128 magnitude;
};

// The signed reading, before its range is checked: "-0x", "-0o" or "-0b" and digits of that
// radix, or decimal digits with an optional sign, not a "0" followed by more digits.
std::optional<SignedMagnitude> signed_candidate(std::string_view text) {
  for (const auto& p : kPrefixes) {
    if (text.size() > 0 && text.front() == '-' && text.substr(1).starts_with(p.prefix)) {
      if (auto v = parse_radix(text.substr(1 + p.prefix.size()), p.radix)) return SignedMagnitude{true, *v};
    }
  }
  if (digits_but_not_number(text)) return std::nullopt;
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (auto v = parse_radix(s, 10)) return SignedMagnitude{negative, *v};
  return std::nullopt;
}

std::string u128_decimal(u128 v) {
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  return out;
}

// A decimal floating-point literal: sign, digits with an optional point (a digit on at least one
// side), optional exponent with at least one digit.
bool is_decimal_literal(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_ascii_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

Error core_tag_error(std::string_view text, const char* what) {
  return Error("invalid value: string " + quoted_form(text) + ", expected " + what);
}

constexpr std::string_view kNullWords[] = {"~", "null", "Null", "NULL"};

bool is_null_word(std::string_view text) {
  for (const auto w : kNullWords) {
    if (text == w) return true;
  }
  return false;
}

std::optional<bool> bool_word(std::string_view text) {
  if (is_one_of(text, {"true", "True", "TRUE"})) return true;
  if (is_one_of(text, {"false", "False", "FALSE"})) return false;
  return std::nullopt;
}

// The float rule: ".inf" forms, ".nan" forms and finite decimal literals.
std::optional<double> parse_f64(std::string_view text) {
  std::string_view s = text;
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    if (starts_with_sign(s)) return std::nullopt;
  }
  if (is_one_of(s, {".inf", ".Inf", ".INF"})) return std::numeric_limits<double>::infinity();
  if (is_one_of(text, {"-.inf", "-.Inf", "-.INF"})) return -std::numeric_limits<double>::infinity();
  if (is_one_of(text, {".nan", ".NaN", ".NAN"})) return std::numeric_limits<double>::quiet_NaN();
  if (!is_decimal_literal(s)) return std::nullopt;
  const auto value = parse_decimal_double(s);
  if (!value || std::isinf(*value)) return std::nullopt;  // too large: no finite float
  return value;
}

// The integer rules. Absent when the text is no integer; an Error (message only) when it is an
// integer beyond the 64-bit ranges but within 128 bits.
std::optional<Result<Number>> parse_integer(std::string_view text) {
  constexpr u128 kU64Max = std::numeric_limits<std::uint64_t>::max();
  constexpr u128 kI64Max = static_cast<u128>(std::numeric_limits<std::int64_t>::max());
  constexpr u128 kI128MinMagnitude = u128{1} << 127;
  const auto u = unsigned_candidate(text);
  if (u && *u <= kU64Max) return Result<Number>(Number::u64(static_cast<std::uint64_t>(*u)));
  const auto s = signed_candidate(text);
  if (s) {
    if (s->negative && s->magnitude <= kI64Max + 1) {
      if (s->magnitude == 0) return Result<Number>(Number::u64(0));
      // -(magnitude) computed without overflow at the lowest value.
      const auto v = static_cast<std::int64_t>(-static_cast<__int128>(s->magnitude));
      return Result<Number>(Number::i64(v));
    }
    if (!s->negative && s->magnitude <= kI64Max)
      return Result<Number>(Number::u64(static_cast<std::uint64_t>(s->magnitude)));
  }
  if (u) {
    return Result<Number>(Error("invalid type: integer `" + u128_decimal(*u) + "` as u128, expected any YAML value"));
  }
  if (s && s->negative && s->magnitude <= kI128MinMagnitude) {
    return Result<Number>(
        Error("invalid type: integer `-" + u128_decimal(s->magnitude) + "` as i128, expected any YAML value"));
  }
  return std::nullopt;
}

}  // namespace

Result<Scalar> resolve_plain_scalar(std::string_view text) {
  if (text.empty()) return Scalar::null();
  // Every rule but the string's wants one of these first: words of null and booleans, digits,
  // signs and the point of floats.
  switch (text.front()) {
    case 'n':
    case 'N':
    case 't':
    case 'T':
    case 'f':
    case 'F':
      // A word is null or a boolean, or else a string: no number starts with a letter.
      if (is_null_word(text)) return Scalar::null();
      if (const auto b = bool_word(text)) return Scalar::of(*b);
      return Scalar();
    case '~':
    case '+':
    case '-':
    case '.':
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': break;
    default: return Scalar();
  }
  if (is_null_word(text)) return Scalar::null();
  if (const auto b = bool_word(text)) return Scalar::of(*b);
  if (auto n = parse_integer(text)) {
    if (!n->ok()) return std::move(*n).error();
    return Scalar::of(n->value());
  }
  if (!digits_but_not_number(text)) {
    if (const auto f = parse_f64(text)) return Scalar::of(Number::f64(*f));
  }
  return Scalar();
}

std::optional<Result<Scalar>> resolve_core_tagged_scalar(std::string_view tag, std::string_view text) {
  if (tag == "tag:yaml.org,2002:bool") {
    if (const auto b = bool_word(text)) return Result<Scalar>(Scalar::of(*b));
    return Result<Scalar>(core_tag_error(text, "a boolean"));
  }
  if (tag == "tag:yaml.org,2002:int") {
    auto n = parse_integer(text);
    if (!n) return Result<Scalar>(core_tag_error(text, "an integer"));
    if (!n->ok()) return Result<Scalar>(std::move(*n).error());
    return Result<Scalar>(Scalar::of(n->value()));
  }
  if (tag == "tag:yaml.org,2002:float") {
    if (const auto f = parse_f64(text)) return Result<Scalar>(Scalar::of(Number::f64(*f)));
    return Result<Scalar>(core_tag_error(text, "a float"));
  }
  if (tag == "tag:yaml.org,2002:null") {
    if (is_null_word(text)) return Result<Scalar>(Scalar::null());
    return Result<Scalar>(core_tag_error(text, "null"));
  }
  return std::nullopt;
}

}  // namespace scrivlet::yaml

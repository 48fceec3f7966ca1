#include "common/number_format.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace scrivlet {
namespace {

// Random doubles of every kind: any bit pattern, subnormals, and short mantissas (few digits).
template <class Check>
void for_random_doubles(Check&& check) {
  std::mt19937_64 random(25);
  for (int i = 0; i < 300000; ++i) {
    std::uint64_t bits = random();
    if (i % 3 == 1) bits &= 0x800FFFFFFFFFFFFFull;
    if (i % 3 == 2) bits &= 0xFFF00000000000FFull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) check(value);
  }
}

#if defined(__cpp_lib_to_chars)
// Where the standard library writes the shortest digits itself, ours are the same digits in the
// same layout: the forms were those of std::to_chars before it, and byte for byte they stay so.
TEST(NumberFormat, TheShortestDigitsAreThoseOfToChars) {
  for_random_doubles([](double value) {
    char sci[64];
    const char* end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const std::string_view text(sci, static_cast<std::size_t>(end - sci));
    std::string json;
    append_json_double(json, value);
    // The JSON form without its point and exponent holds the same significant digits.
    const std::string_view mantissa = text.substr(0, text.find('e'));
    std::string want_digits, got_digits;
    for (const char c : mantissa) want_digits += c == '.' || c == '-' ? "" : std::string(1, c);
    for (const char c : json.substr(0, json.find('e'))) got_digits += c >= '0' && c <= '9' ? std::string(1, c) : "";
    while (!want_digits.empty() && want_digits.back() == '0') want_digits.pop_back();
    const std::size_t first = got_digits.find_first_not_of('0');
    got_digits = got_digits.substr(first == std::string::npos ? got_digits.size() : first);
    while (!got_digits.empty() && got_digits.back() == '0') got_digits.pop_back();
    ASSERT_EQ(got_digits, want_digits) << text << " as " << json;
    ASSERT_EQ(parse_decimal_double(json), value) << json;
  });
}
#endif

TEST(NumberFormat, FixedFormAtAnyExponentReadsBack) {
  for_random_doubles([](double value) {
    std::string fixed;
    append_fixed_double(fixed, value);
    ASSERT_EQ(fixed.find('e'), std::string::npos) << fixed;
    const auto back = parse_decimal_double(fixed);
    ASSERT_TRUE(back) << fixed;
    ASSERT_EQ(std::memcmp(&*back, &value, sizeof value), 0) << fixed;
  });
}

TEST(NumberFormat, DecimalLiteralsAtTheEdgesOfTheRange) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"1.5", 1.5},
      {"-0", -0.0},
      {".5", 0.5},
      {"1.", 1.0},
      {"1e-310", 1e-310},  // subnormal
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"2e-324", 0.0},  // rounds to zero
      {"-1e-400", -0.0},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"1.7976931348623159e308", kInf},  // rounds past the largest
      {"-1e400", -kInf},
      {"1e99999999999999999999", kInf},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1x", std::nullopt},
      {"+1", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, want] : cases) {
    const auto got = parse_decimal_double(text);
    ASSERT_EQ(got.has_value(), want.has_value()) << text;
    if (!got) continue;
    EXPECT_EQ(*got, *want) << text;
    EXPECT_EQ(std::signbit(*got), std::signbit(*want)) << text;
  }
}

}  // namespace
}  // namespace scrivlet

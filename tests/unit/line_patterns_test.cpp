#include "parser/line_patterns.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace scrivlet::parser {
namespace {

// The three shaped patterns beside the library alone on the patterns as the format states
// them (with \s as White_Space): both must agree on every match and every group.
struct Pair {
  const char* name;
  LinePattern shaped;
  LinePattern library;
};

std::vector<Pair> pattern_pairs() {
  auto all = LinePatterns::compile();
  EXPECT_TRUE(all);
  const auto library = [](const char* source) {
    auto pattern = LinePattern::compile(source);
    EXPECT_TRUE(pattern);
    return *pattern;
  };
  return {
      {"heading", all->heading, library(R"(^(\d+(?:\.\d+)*\.?)\p{White_Space}+(.+)$)")},
      {"bullet", all->bullet, library(R"(^(\p{White_Space}*)-\p{White_Space}+(.+)$)")},
      {"ordered item", all->ordered_item, library(R"(^(\d+)\)\p{White_Space}+(.+)$)")},
  };
}

std::string shown(std::string_view line) {
  std::string out;
  for (const unsigned char c : line) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

void expect_agreement(const Pair& pair, std::string_view line) {
  const auto shaped = pair.shaped.match(line);
  const auto library = pair.library.match(line);
  ASSERT_EQ(shaped.has_value(), library.has_value()) << pair.name << ": " << shown(line);
  if (!shaped) return;
  for (std::size_t n = 0; n < 3; ++n) {
    EXPECT_EQ(shaped->group(n), library->group(n)) << pair.name << " group " << n << ": " << shown(line);
    EXPECT_EQ(shaped->group(n).data(), library->group(n).data()) << pair.name << " group " << n << ": " << shown(line);
  }
}

TEST(LinePatterns, ShapesAgreeWithTheLibraryOnChosenLines) {
  const char* lines[] = {
      "",
      "1",
      "1 ",
      "1 x",
      "1. Intro",
      "1.2 Intro",
      "1.2. Intro",
      "1..2 x",
      "1.x",
      "1 .",
      "12 3 x",
      "1  x",
      "1 \xC2\xA0",
      "1\xC2\xA0",
      "1\xC2\x85One",
      "1.\xC2\xA0x",
      "1\xE1\xA0\x8E"
      "A",
      "\xD9\xA1 x",
      "1\xD9\xA1 x",
      "1.\xD9\xA1 x",
      "\xEF\xBC\x91. x",
      "1.2.3.4.5 deep",
      "1\xE3\x80\x80\xE3\x80\x80",
      "- a",
      "-",
      "- ",
      "-a",
      "  - b",
      " \xC2\xA0- c",
      "\xE3\x80\x80-\xE3\x80\x80",
      "-\xE1\xA0\x8E"
      "b",
      "--  x",
      "1) x",
      "1)",
      "1)x",
      "01) y",
      "1)\xE1\xA0\x8E"
      "c",
      "1)\xC2\x85"
      "d",
      "\xD9\xA1) x",
      "1\xD9\xA1) x",
      "1\xC2\xA0) x",
      "x 1) y",
      "\xF0\x9D\x9F\x98 x",
  };
  for (const auto& pair : pattern_pairs()) {
    for (const char* line : lines) expect_agreement(pair, line);
  }
}

// Random lines built from the characters that decide these shapes: ASCII and other
// decimal digits, full stops, the markers, ASCII and other white space, U+180E (not white
// space), and plain letters.
TEST(LinePatterns, ShapesAgreeWithTheLibraryOnRandomLines) {
  const std::vector<std::string> pieces = {
      "0",
      "1",
      "7",
      "9",
      ".",
      ".",
      ")",
      "-",
      " ",
      " ",
      "  ",
      "\t",
      "\v",
      "\f",
      "\r",
      "a",
      "x y",
      "\xC3\xA9",
      "\xC2\xA0",          // U+00A0
      "\xC2\x85",          // U+0085
      "\xE1\x9A\x80",      // U+1680
      "\xE2\x80\x80",      // U+2000
      "\xE2\x80\x8A",      // U+200A
      "\xE2\x80\xA8",      // U+2028
      "\xE2\x80\xA9",      // U+2029
      "\xE2\x80\xAF",      // U+202F
      "\xE2\x81\x9F",      // U+205F
      "\xE3\x80\x80",      // U+3000
      "\xE1\xA0\x8E",      // U+180E, not white space
      "\xEF\xBB\xBF",      // U+FEFF, not white space
      "\xD9\xA3",          // ARABIC-INDIC DIGIT THREE
      "\xE0\xA5\xAB",      // DEVANAGARI DIGIT FIVE
      "\xEF\xBC\x93",      // FULLWIDTH DIGIT THREE
      "\xF0\x9D\x9F\x98",  // MATHEMATICAL DOUBLE-STRUCK DIGIT ZERO
      "\xE2\x85\xA0",      // ROMAN NUMERAL ONE, a number but not a decimal digit
      "\xF0\x9F\x98\x80",  // an emoji
  };
  std::mt19937 random(20241212);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 9);
  const auto pairs = pattern_pairs();
  std::size_t matches[3] = {};
  for (int round = 0; round < 60'000; ++round) {
    std::string line;
    // Most lines start like one of the shapes, so that matches are common.
    const char* starts[] = {"", "1", "12.", "1)", "- ", "  -", "\xD9\xA3"};
    line += starts[round % 7];
    for (int n = length(random); n > 0; --n) line += pieces[piece(random)];
    for (std::size_t p = 0; p < pairs.size(); ++p) {
      expect_agreement(pairs[p], line);
      matches[p] += pairs[p].library.matches(line);
    }
    if (HasFailure()) return;
  }
  for (const std::size_t count : matches) EXPECT_GT(count, 2'000u);
}

}  // namespace
}  // namespace scrivlet::parser

#include "render/byte_scan.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "document/json_output.hpp"

namespace scrivlet {
namespace {

// Random texts of every length around the block size, from bytes that are looked for, bytes one
// bit away from them, and bytes above 0x7F (negative where char is signed, as on x86-64; arm64
// Linux has char unsigned), compared at every start with a byte-by-byte scan.
TEST(ByteScan, BlocksFindWhatAByteByByteScanFinds) {
  const std::string alphabet = std::string("&'<>\"\n.:%-;=?/9\x80\xa6\xa7\xbe\xff\x01\x1f \\a", 25);
  const std::string_view escaped = "&<>\"'";
  const std::string_view stops = "&<>\"'\n.:";
  std::mt19937 random(25);
  for (std::size_t length = 0; length <= 80; ++length) {
    for (int round = 0; round < 20; ++round) {
      std::string text(length, 'x');
      // Sparse hits in some rounds, dense in others.
      for (char& c : text) {
        if (random() % (round % 4 + 1) == 0) c = alphabet[random() % alphabet.size()];
      }
      std::size_t stops_in_text = 0;
      for (const char c : text) stops_in_text += stops.find(c) != std::string_view::npos;
      ASSERT_EQ(render::count_inline_stops(text), stops_in_text) << length;
      for (std::size_t pos = 0; pos <= length; ++pos) {
        const std::size_t want_escaped = std::min(text.find_first_of(escaped, pos), length);
        const std::size_t want_stop = std::min(text.find_first_of(stops, pos), length);
        ASSERT_EQ(render::next_escaped(text, pos), want_escaped) << length << " from " << pos;
        ASSERT_EQ(render::next_inline_stop(text, pos), want_stop) << length << " from " << pos;
      }
    }
  }
  // A lane counts up to 255 hits before the lanes are summed.
  EXPECT_EQ(render::count_inline_stops(std::string(10007, '.')), 10007u);
}

TEST(ByteScan, JsonEscapeMaskMarksControlsQuotesAndBackslashesOfEveryByte) {
  for (unsigned first = 0; first < 256; first += 16) {
    char block[16];
    for (unsigned i = 0; i < 16; ++i) block[i] = static_cast<char>(first + i);
    unsigned want = 0;
    for (unsigned i = 0; i < 16; ++i) {
      const unsigned c = first + i;
      if (c < 0x20 || c == '"' || c == '\\') want |= 1u << i;
    }
    EXPECT_EQ(document::json::escape_mask(block), want) << first;
  }
}

}  // namespace
}  // namespace scrivlet

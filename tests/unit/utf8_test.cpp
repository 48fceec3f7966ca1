/*
 * Tests the UTF-8 helpers. Validation must reject overlong, surrogate, out-of-range and truncated
 * sequences, including where they sit inside or after ASCII runs. Other tests cover the length of
 * the sequence at a position, lossy replacement of bad sequences, trimming of the white-space set,
 * and scalar counting.
 */
#include "common/utf8.hpp"

#include <gtest/gtest.h>

namespace scrivlet {
namespace {

TEST(Utf8, ValidationRejectsOverlongSurrogatesAndOutOfRange) {
  EXPECT_TRUE(is_valid_utf8("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
  // The length is given explicitly so the NUL is part of the input, where a C string would stop at
  // it.
  EXPECT_TRUE(is_valid_utf8(std::string("\0", 1)));
  const char* bad[] = {"\xC0\x80",
                       "\xC1\xBF",
                       "\xE0\x80\x80",
                       "\xED\xA0\x80",
                       "\xF0\x80\x80\x80",
                       "\xF4\x90\x80\x80",
                       "\xF5\x80\x80\x80",
                       "\x80",
                       "\xC3",
                       "\xE2\x82",
                       "\xFF"};
  for (const char* b : bad) EXPECT_FALSE(is_valid_utf8(b)) << b;
}

// ASCII runs are skipped many bytes at a time: a sequence at any offset from a run's start,
// and the bytes right after it, must still be looked at.
TEST(Utf8, ValidationFindsSequencesAtEveryOffsetOfAsciiRuns) {
  const std::pair<const char*, bool> sequences[] = {
      {"\xC3\xA9", true}, {"\xF0\x9F\x98\x80", true}, {"\xFF", false},
      {"\xC3", false},    {"\xED\xA0\x80", false},    {"\x80", false},
  };
  // Moves each sequence across offsets 0 to 70 from the run's start and varies the ASCII tail
  // after it.
  for (std::size_t before = 0; before <= 70; ++before) {
    for (const std::size_t after : {0, 1, 7, 8, 31, 40}) {
      for (const auto& [sequence, valid] : sequences) {
        const std::string text = std::string(before, 'a') + sequence + std::string(after, 'b');
        EXPECT_EQ(is_valid_utf8(text), valid) << before << " " << after << " " << sequence;
        // Doubling the text puts ASCII on both sides of the second copy.
        EXPECT_EQ(is_valid_utf8(text + text), valid) << before << " " << after << " " << sequence;
      }
    }
  }
}

TEST(Utf8, SequenceLengthIsThatOfTheWellFormedSequenceAtThePosition) {
  const struct {
    const char* text;
    std::size_t pos, length;
  } cases[] = {
      {"a", 0, 1},
      {"\xC3\xA9", 0, 2},
      {"\xE2\x82\xAC", 0, 3},
      {"\xF0\x9F\x98\x80", 0, 4},
      {"x\xC3\xA9y", 1, 2},
      {"\xC3\xA9", 1, 0},
      {"\xE2\x82", 0, 0},
      {"\xC0\x80", 0, 0},
      {"\xED\xA0\x80", 0, 0},
      {"\xF4\x90\x80\x80", 0, 0},
      {"\xFF", 0, 0},
      {"\xC3"
       "A",
       0, 0},
  };
  // A length of 0 means no well-formed sequence starts at pos. This covers a continuation byte, a
  // truncated sequence, an overlong or out-of-range form, and a lead byte followed by a
  // non-continuation byte.
  for (const auto& c : cases) EXPECT_EQ(utf8_sequence_length(c.text, c.pos), c.length) << c.text << " at " << c.pos;
}

TEST(Utf8, LossyShowsEachBadSequenceAsOneReplacement) {
  EXPECT_EQ(to_utf8_lossy("a\xFF"
                          "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(to_utf8_lossy("\xE2\x82"
                          "x"),
            "\xEF\xBF\xBD"
            "x");
  // Here each of the three bytes becomes its own replacement, unlike the truncated pair above,
  // which becomes one.
  EXPECT_EQ(to_utf8_lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(to_utf8_lossy("ok \xC3\xA9"), "ok \xC3\xA9");
}

TEST(Utf8, TrimUsesTheWhiteSpaceSet) {
  // U+00A0, U+3000 and U+0085 are white space; U+FEFF and U+180E are not.
  EXPECT_EQ(trim_white("\xC2\xA0 x y\xE3\x80\x80\xC2\x85"), "x y");
  EXPECT_EQ(trim_white("\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");
  EXPECT_EQ(trim_white("\xE1\xA0\x8E"), "\xE1\xA0\x8E");
  // is_blank treats a tab as blank along with the other white space.
  EXPECT_TRUE(is_blank(" \t\xE2\x80\xA8"));
  // Counts code points and not bytes: 1 + 2 + 4 bytes give 3.
  EXPECT_EQ(count_scalars("a\xC3\xA9\xF0\x9F\x98\x80"), 3u);
}

}  // namespace
}  // namespace scrivlet

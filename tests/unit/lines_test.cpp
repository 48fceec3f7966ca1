/*
 * Checks LineReader's two readings of one text. With EveryLineFeed, each line feed ends a line,
 * and the text after the last one is a line too, even when it is empty. With LastLineFeedOptional,
 * a final line feed only closes the last line, and a carriage return right before a line feed is
 * dropped with it.
 */
#include "common/lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scrivlet {
namespace {

// Collects every line the reader yields and then asks once more, so each case also checks that the
// reader stays done.
std::vector<std::string> lines_of(std::string_view text, LineEnds ends) {
  std::vector<std::string> lines;
  LineReader reader(text, ends);
  while (const auto line = reader.next()) lines.emplace_back(*line);
  // Once done, a reader stays done.
  EXPECT_FALSE(reader.next());
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, EachReadingKeepsItsRuleForCarriageReturnsAndTheLastLineFeed) {
  const struct {
    std::string_view text;
    Lines every_line_feed, last_line_feed_optional;
  } cases[] = {
      {"", {""}, {}},
      {"\n", {"", ""}, {""}},
      {"a", {"a"}, {"a"}},
      {"a\n", {"a", ""}, {"a"}},
      {"a\n\nb", {"a", "", "b"}, {"a", "", "b"}},
      {"a\r\nb\r\n", {"a\r", "b\r", ""}, {"a", "b"}},
      // Only a carriage return right before a line feed belongs to the line end.
      {"a\r\r\nb\r", {"a\r\r", "b\r"}, {"a\r", "b\r"}},
      {"\r\n", {"\r", ""}, {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lines_of(c.text, LineEnds::EveryLineFeed), c.every_line_feed) << c.text;
    EXPECT_EQ(lines_of(c.text, LineEnds::LastLineFeedOptional), c.last_line_feed_optional) << c.text;
  }
}

}  // namespace
}  // namespace scrivlet

#include "common/csv.hpp"

#include <gtest/gtest.h>

namespace scrivlet {
namespace {

TEST(CsvRows, SplitNonBlankLinesAtEveryCommaAndTrimEachCell) {
  const struct {
    std::string_view text;
    std::vector<CsvRow> rows;
  } cases[] = {
      {"", {}},
      {" \n\t\r\n\n", {}},
      {"\n a , b ,, \r\n  \r\n\"x,y\"\\,z\nlast\r", {{"a", "b", "", ""}, {"\"x", "y\"\\", "z"}, {"last"}}},
      // A carriage return left in a line is white space, trimmed with the cell.
      {"a\r,b\r\r\n", {{"a", "b"}}},
      // White space beyond ASCII is trimmed too.
      {"\xC2\xA0x\xE3\x80\x80,y", {{"x", "y"}}},
      {",", {{"", ""}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_csv_rows(c.text), c.rows) << c.text;
}

}  // namespace
}  // namespace scrivlet

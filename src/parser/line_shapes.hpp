#pragma once
// The heading, bullet and ordered-item line shapes decided by hand, exactly as their
// patterns match:
//   heading       ^(\d+(?:\.\d+)*\.?)\s+(.+)$
//   bullet        ^(\s*)-\s+(.+)$
//   ordered item  ^(\d+)\)\s+(.+)$
// with \s the White_Space set and \d any Unicode decimal digit. Only the library knows
// every decimal digit, so a non-ASCII character where a digit could stand leaves the line
// undecided.

#include <string_view>

#include "parser/line_patterns.hpp"

namespace scrivlet::parser {

struct ShapeDecision {
  enum class Outcome { Match, NoMatch, Undecided } outcome;
  LineMatch match;  // set for a match
};

ShapeDecision decide_heading(std::string_view line);
ShapeDecision decide_bullet(std::string_view line);
ShapeDecision decide_ordered_item(std::string_view line);

}  // namespace scrivlet::parser

#pragma once
// The pieces of the TEXT parser, shared by its source files and the unit tests.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "document/node_ids.hpp"
#include "parser/decimal.hpp"
#include "parser/line_patterns.hpp"

namespace scrivlet::parser {

using document::Document;
using document::DocumentCover;
using document::FlatBlock;
using document::FlatDocument;
using document::FlatItem;
using document::FlatSection;
using document::TextMap;
using document::trim_number;

// A message about one line: "Line {n}: {text}", n counted from 1.
Error line_error(std::size_t line_number, std::string_view text);

// The source split at every line feed; views into the source text.
using Lines = std::vector<std::string_view>;

Lines split_lines(std::string_view text);

// The first line of text, split into lines, that breaks a line rule (tab, carriage return,
// trailing space, length), if any.
Status check_line_rules(std::string_view text, const Lines& lines);

// A heading line followed by a blank line, at the start, at the body start or after a blank
// line: the heading's match, or none.
std::optional<LineMatch> validated_heading(const Lines& lines, std::size_t i, std::size_t body_start,
                                           const LinePattern& heading);
inline bool is_validated_heading(const Lines& lines, std::size_t i, std::size_t body_start,
                                 const LinePattern& heading) {
  return validated_heading(lines, i, body_start, heading).has_value();
}

// Which lines end a paragraph besides a blank line; null members are not tested.
struct ParagraphStops {
  const LinePattern* heading = nullptr;  // validated headings (with body_start)
  std::size_t body_start = 0;
  const LinePattern* bullet = nullptr;
  const LinePattern* ordered_item = nullptr;
};

struct CollectedLines {
  std::vector<std::string_view> lines;
  std::size_t next = 0;  // the first line not taken
};

// The first line at or after start that ends the paragraph starting there (or end).
std::size_t paragraph_end(const Lines& lines, std::size_t start, std::size_t end, const ParagraphStops& stops);

CollectedLines collect_paragraph_lines(const Lines& lines, std::size_t start, std::size_t end,
                                       const ParagraphStops& stops);

// Reads the body from body_start on into flat's sections, blocks and items.
Status parse_sections(const Lines& lines, std::size_t body_start, const LinePatterns& patterns, FlatDocument& flat);

// Reads the blocks of the section whose heading is line start - 1 into flat's blocks and
// items, and returns the next validated heading's index, or the number of lines.
Result<std::size_t> parse_section_content(const Lines& lines, std::size_t start, std::size_t body_start,
                                          const LinePatterns& patterns, FlatDocument& flat);

}  // namespace scrivlet::parser

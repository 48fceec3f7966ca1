#include "common/lines.hpp"
#include "common/utf8.hpp"
#include "parser/text_parser_internal.hpp"

namespace scrivlet::parser {
Error line_error(std::size_t line_number, std::string_view text) {
  return Error("Line " + std::to_string(line_number) + ": " + std::string(text));
}

Lines split_lines(std::string_view text) {
  Lines lines;
  // Room for lines of 32 bytes on average, so a usual text fills the list without moving
  // it; the pages of room left over are never touched.
  lines.reserve(text.size() / 32 + 1);
  LineReader reader(text, LineEnds::EveryLineFeed);
  while (const auto line = reader.next()) lines.push_back(*line);
  return lines;
}

Status check_line_rules(std::string_view text, const Lines& lines) {
  constexpr std::size_t kMaxChars = 10'000;
  // Most texts hold neither a tab nor a carriage return: then no line needs searching.
  const bool tab_or_cr = text.find('\t') != std::string_view::npos || text.find('\r') != std::string_view::npos;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    if (tab_or_cr && line.find('\t') != std::string_view::npos) {
      return line_error(i + 1, "Tab character is forbidden (spaces only).");
    }
    if (tab_or_cr && line.find('\r') != std::string_view::npos) {
      return line_error(i + 1, "Windows-style CR characters are forbidden.");
    }
    if (line.back() == ' ') return line_error(i + 1, "Trailing whitespace is forbidden.");
    // Bytes bound characters from above, so most lines need no counting.
    if (line.size() > kMaxChars && count_scalars(line) > kMaxChars) {
      return line_error(i + 1, "Maximum line length is 10_000 characters.");
    }
  }
  return {};
}

std::optional<LineMatch> validated_heading(const Lines& lines, std::size_t i, std::size_t body_start,
                                           const LinePattern& heading) {
  // The cheap neighbour tests first; the pattern only when they pass.
  if (i + 1 >= lines.size() || !is_blank(lines[i + 1])) return std::nullopt;
  if (i != 0 && i != body_start && !is_blank(lines[i - 1])) return std::nullopt;
  return heading.match(lines[i]);
}

std::size_t paragraph_end(const Lines& lines, std::size_t start, std::size_t end, const ParagraphStops& stops) {
  std::size_t i = start;
  for (; i < end; ++i) {
    const std::string_view line = lines[i];
    if (is_blank(line)) break;
    if (stops.heading && is_validated_heading(lines, i, stops.body_start, *stops.heading)) break;
    if (stops.bullet && stops.bullet->matches(line)) break;
    if (stops.ordered_item && stops.ordered_item->matches(line)) break;
  }
  return i;
}

CollectedLines collect_paragraph_lines(const Lines& lines, std::size_t start, std::size_t end,
                                       const ParagraphStops& stops) {
  CollectedLines out;
  out.next = paragraph_end(lines, start, end, stops);
  out.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(start),
                   lines.begin() + static_cast<std::ptrdiff_t>(out.next));
  return out;
}

}  // namespace scrivlet::parser

#include <cassert>

#include "common/utf8.hpp"
#include "parser/text_parser_internal.hpp"

namespace scrivlet::parser {
namespace {

using Kind = FlatBlock::Kind;

// Reads one section's lists and paragraphs into the flat form.
class SectionReader {
 public:
  SectionReader(const Lines& lines, std::size_t body_start, const LinePatterns& patterns, FlatDocument& flat)
      : lines_(lines), body_start_(body_start), patterns_(patterns), flat_(flat) {}

  Result<std::size_t> read(std::size_t start) {
    std::size_t j = start;
    while (j < lines_.size()) {
      const std::string_view line = lines_[j];
      if (is_blank(line)) {
        ++j;
        continue;
      }
      if (is_validated_heading(lines_, j, body_start_, patterns_.heading)) break;
      Result<std::size_t> next = j;
      if (patterns_.ordered_item.matches(line)) {
        next = read_ordered_list(j);
      } else if (patterns_.bullet.matches(line)) {
        next = read_bullet_list(j);
      } else if (line.front() == ' ') {
        return line_error(j + 1, "Paragraphs must not start with whitespace.");
      } else {
        next = read_paragraph(j);
      }
      if (!next) return std::move(next).error();
      j = *next;
    }
    return j;
  }

 private:
  bool ends_block(std::size_t j) const {
    return is_blank(lines_[j]) || is_validated_heading(lines_, j, body_start_, patterns_.heading);
  }

  void add_block(Kind kind, std::string_view text = {}) {
    flat_.blocks.push_back(FlatBlock{text, flat_.items.size(), kind});
  }

  Result<std::size_t> read_paragraph(std::size_t j) {
    const ParagraphStops stops{&patterns_.heading, body_start_, &patterns_.bullet, &patterns_.ordered_item};
    // Line j is known to be neither blank nor a stop.
    const std::size_t next = paragraph_end(lines_, j + 1, lines_.size(), stops);
    // The lines are consecutive in the source, so joined by line feeds they are its own
    // span from the first line to the end of the last.
    const std::string_view first = lines_[j];
    const std::string_view last = lines_[next - 1];
    const std::size_t span = static_cast<std::size_t>(last.data() - first.data()) + last.size();
    add_block(Kind::kParagraph, trim_white(std::string_view(first.data(), span)));
    return next;
  }

  Result<std::size_t> read_ordered_list(std::size_t j) {
    const std::size_t first = flat_.items.size();
    for (; j < lines_.size() && !ends_block(j); ++j) {
      const std::string_view line = lines_[j];
      if (line.front() == ' ') return line_error(j + 1, "Ordered list items must start at column 0.");
      const auto item = patterns_.ordered_item.match(line);
      if (!item) break;
      auto number = parse_u64(item->group(1));
      if (!number) return std::move(number).error();
      const std::uint64_t expected = flat_.items.size() - first + 1;
      if (*number != expected) {
        return line_error(j + 1, "Numbered list must be sequential: expected " + std::to_string(expected) + ", got " +
                                     std::to_string(*number) + ".");
      }
      flat_.items.push_back(FlatItem{trim_white(item->group(2)), 0});
    }
    add_block(Kind::kOrderedList);
    return j;
  }

  Result<std::size_t> read_bullet_list(std::size_t j) {
    const std::size_t first = flat_.items.size();
    const std::size_t first_line = j + 1;
    for (; j < lines_.size() && !ends_block(j); ++j) {
      const std::string_view line = lines_[j];
      if (patterns_.ordered_item.matches(line)) break;
      const auto bullet = patterns_.bullet.match(line);
      if (!bullet) break;
      const std::size_t indentation = bullet->group(1).size();
      if (indentation % 2 != 0) return line_error(j + 1, "Nested bullet indentation must use exact 2-space steps.");
      if (indentation > 4) {
        return line_error(j + 1, "Nested bullet list maximum depth is 3 levels (0..2 indentation levels).");
      }
      const auto level = static_cast<std::uint8_t>(indentation / 2);
      if (flat_.items.size() > first && level > flat_.items.back().level + 1) {
        return line_error(j + 1, "Nested bullet list level jump is not allowed.");
      }
      flat_.items.push_back(FlatItem{trim_white(bullet->group(2)), level});
    }
    // Each item is at most one level below the one before, so the list nests properly
    // exactly when it starts at the top level; the lines are all checked first. The first
    // line was read as a bullet before this was called, so the list has an item.
    assert(flat_.items.size() > first);
    if (flat_.items[first].level != 0) return line_error(first_line, "Invalid nested bullet structure.");
    add_block(Kind::kBulletList);
    return j;
  }

  const Lines& lines_;
  std::size_t body_start_;
  const LinePatterns& patterns_;
  FlatDocument& flat_;
};

}  // namespace

Result<std::size_t> parse_section_content(const Lines& lines, std::size_t start, std::size_t body_start,
                                          const LinePatterns& patterns, FlatDocument& flat) {
  return SectionReader(lines, body_start, patterns, flat).read(start);
}

}  // namespace scrivlet::parser

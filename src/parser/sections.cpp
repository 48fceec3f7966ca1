#include <charconv>
#include <unordered_map>

#include "common/utf8.hpp"
#include "parser/text_parser_internal.hpp"

namespace scrivlet::parser {
namespace {

using Components = std::vector<std::uint64_t>;

// The first count components in plain decimal, joined by full stops.
std::string join_components(const Components& components, std::size_t count) {
  std::string out;
  char digits[20];
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out += '.';
    const auto written = std::to_chars(digits, digits + sizeof digits, components[i]);
    out.append(digits, static_cast<std::size_t>(written.ptr - digits));
  }
  return out;
}

// What the numbering rules remember across the headings of one body: for each number with
// subsections, the first and last of them. Siblings run without gaps, so a number has been
// met exactly when it lies in its parent's range. Numbers are keyed by their components in
// plain decimal ("01.2" and "1.2" both give "1.2"), which compares them as numbers and keeps
// short keys inline.
class Numbering {
 public:
  // Checks one heading's components and records them.
  Status accept(const Components& components, std::string_view trimmed_number, std::size_t line_number) {
    const std::string parent = join_components(components, components.size() - 1);
    const std::uint64_t last = components.back();
    const auto siblings = children_.find(parent);
    if (siblings != children_.end() && siblings->second.contains(last)) {
      return line_error(line_number, "Duplicate section number '" + std::string(trimmed_number) + "' is forbidden.");
    }
    if (!parent.empty() && !met(components, components.size() - 1)) {
      return line_error(line_number, "Invalid hierarchy: parent section '" + parent + "' is missing.");
    }
    if (siblings != children_.end()) {
      // Siblings run in steps of one from 0 or 1, so the previous one is never the largest number.
      const std::uint64_t expected = siblings->second.last + 1;
      if (last != expected) {
        return line_error(line_number, "Section numbering jump: expected " + std::to_string(expected) + ", got " +
                                           std::to_string(last) + ".");
      }
      siblings->second.last = last;
      return {};
    }
    if (parent.empty() && last > 1) return line_error(line_number, "First section under ROOT must start with 0 or 1.");
    if (!parent.empty() && last != 1) return line_error(line_number, "First subsection must start with 1.");
    children_.emplace(parent, Range{last, last});
    return {};
  }

 private:
  struct Range {
    std::uint64_t first;
    std::uint64_t last;
    bool contains(std::uint64_t n) const { return n >= first && n <= last; }
  };

  // Whether the number made of the first count components has been met.
  bool met(const Components& components, std::size_t count) const {
    const auto siblings = children_.find(join_components(components, count - 1));
    return siblings != children_.end() && siblings->second.contains(components[count - 1]);
  }

  std::unordered_map<std::string, Range> children_;
};

}  // namespace

Result<std::vector<Node>> parse_sections(const Lines& lines, std::size_t body_start, const LinePatterns& patterns) {
  constexpr std::size_t max_level = 255;
  std::vector<Node> sections;
  Numbering numbering;
  std::size_t i = body_start;
  while (i < lines.size()) {
    if (is_blank(lines[i])) {
      ++i;
      continue;
    }
    const std::size_t line_number = i + 1;
    const auto heading = validated_heading(lines, i, body_start, patterns.heading);
    if (!heading) return line_error(line_number, "Content outside sections is not allowed.");
    const std::string_view raw_number = heading->group(1);
    const std::string title(trim_white(heading->group(2)));
    const std::string_view trimmed_number = raw_number.substr(0, raw_number.find_last_not_of('.') + 1);

    Components components;
    std::size_t piece_start = 0;
    for (;;) {
      const std::size_t dot = trimmed_number.find('.', piece_start);
      auto value = parse_u64(trimmed_number.substr(piece_start, dot - piece_start));
      if (!value) return std::move(value).error();
      components.push_back(*value);
      if (dot == std::string_view::npos) break;
      piece_start = dot + 1;
    }
    if (components.size() > max_level) return line_error(line_number, "Section nesting too deep.");
    if (auto accepted = numbering.accept(components, trimmed_number, line_number); !accepted) {
      return std::move(accepted).error();
    }

    auto content = parse_section_content(lines, i + 1, body_start, raw_number, patterns);
    if (!content) return std::move(content).error();

    SectionNode section;
    section.number = std::string(raw_number);
    section.title = title;
    section.level = static_cast<std::uint8_t>(components.size());
    section.children = std::move(content->children);
    section.node_id = make_node_id("sec", {trimmed_number});
    section.source = SourceInfo{line_number};
    sections.push_back(std::move(section));
    i = content->next;
  }
  return sections;
}

}  // namespace scrivlet::parser

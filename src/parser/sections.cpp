#include <algorithm>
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
// short keys inline. Most headings continue the path of the one before (a sibling, a child,
// or a sibling of an ancestor), so the ranges along that path are kept at hand.
class Numbering {
 public:
  // Checks one heading's components and records them.
  Status accept(const Components& components, std::string_view trimmed_number, std::size_t line_number) {
    const std::size_t parent_size = components.size() - 1;
    const std::uint64_t last = components.back();
    const bool on_path = parent_on_path(components);
    Range* siblings = nullptr;
    if (on_path) {
      if (parent_size < path_ranges_.size()) siblings = path_ranges_[parent_size];
    } else {
      siblings = find_children(components, parent_size);
    }
    if (siblings != nullptr && siblings->contains(last)) {
      return line_error(line_number, "Duplicate section number '" + std::string(trimmed_number) + "' is forbidden.");
    }
    if (!on_path && !met(components, parent_size)) {
      return line_error(line_number, "Invalid hierarchy: parent section '" + join_components(components, parent_size) +
                                         "' is missing.");
    }
    if (siblings != nullptr) {
      // Siblings run in steps of one from 0 or 1, so the previous one is never the largest number.
      const std::uint64_t expected = siblings->last + 1;
      if (last != expected) {
        return line_error(line_number, "Section numbering jump: expected " + std::to_string(expected) + ", got " +
                                           std::to_string(last) + ".");
      }
      siblings->last = last;
    } else {
      if (parent_size == 0 && last > 1) return line_error(line_number, "First section under ROOT must start with 0 or 1.");
      if (parent_size > 0 && last != 1) return line_error(line_number, "First subsection must start with 1.");
      siblings = &children_.emplace(join_components(components, parent_size), Range{last, last}).first->second;
    }
    follow(components, siblings, on_path);
    return {};
  }

 private:
  struct Range {
    std::uint64_t first;
    std::uint64_t last;
    bool contains(std::uint64_t n) const { return n >= first && n <= last; }
  };

  Range* find_children(const Components& components, std::size_t count) {
    const auto found = children_.find(join_components(components, count));
    return found == children_.end() ? nullptr : &found->second;
  }

  // Whether the number made of the first count components has been met (the root has).
  bool met(const Components& components, std::size_t count) {
    if (count == 0) return true;
    const Range* siblings = find_children(components, count - 1);
    return siblings != nullptr && siblings->contains(components[count - 1]);
  }

  // Whether the heading's parent is the last heading accepted or one of its ancestors
  // (the root included): then it has been met.
  bool parent_on_path(const Components& components) const {
    const std::size_t parent_size = components.size() - 1;
    return parent_size <= path_.size() && std::equal(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(parent_size),
                                                     components.begin());
  }

  // Makes the heading just accepted the path, with the range it joined. Ranges of the
  // ancestors it shares with the path before stay; others are looked up (every ancestor of
  // an accepted heading has been met, so each has its range).
  void follow(const Components& components, Range* siblings, bool on_path) {
    const std::size_t parent_size = components.size() - 1;
    path_ranges_.resize(parent_size);
    if (!on_path) {
      for (std::size_t k = 0; k < parent_size; ++k) path_ranges_[k] = find_children(components, k);
    }
    path_ranges_.push_back(siblings);
    path_ = components;
  }

  std::unordered_map<std::string, Range> children_;  // element addresses stay put as it grows
  Components path_;                                   // the last heading accepted
  std::vector<Range*> path_ranges_;                   // [k]: the range under path_'s first k components
};

}  // namespace

Result<std::vector<Node>> parse_sections(const Lines& lines, std::size_t body_start, const LinePatterns& patterns) {
  constexpr std::size_t kMaxLevel = 255;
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
    if (components.size() > kMaxLevel) return line_error(line_number, "Section nesting too deep.");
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

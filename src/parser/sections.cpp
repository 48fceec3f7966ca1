#include <algorithm>
#include <charconv>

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

// What the numbering rules remember across the headings of one body: every number met, as
// a tree of numbers in which a number's subsections are the numbers from its first to its
// last, without gaps, so a number has been met exactly when it lies in its parent's range. A
// number is found by walking its components down from the root, with no text made and no
// hashing; most headings continue the path of the one before (a sibling, a child, or a
// sibling of an ancestor), so the numbers along that path are kept at hand.
class Numbering {
 public:
  Numbering() : met_(1) {}  // the root

  // Checks one heading's components and records them.
  Status accept(const Components& components, std::string_view trimmed_number, std::size_t line_number) {
    const std::size_t parent_size = components.size() - 1;
    const std::uint64_t last = components.back();
    const bool on_path = parent_on_path(components);
    const std::uint32_t parent = on_path ? path_met_[parent_size] : find(components, parent_size);
    Met* const siblings = parent == kNone ? nullptr : &met_[parent];
    if (siblings != nullptr && siblings->holds(last)) {
      return line_error(line_number, "Duplicate section number '" + std::string(trimmed_number) + "' is forbidden.");
    }
    if (siblings == nullptr) {
      return line_error(line_number, "Invalid hierarchy: parent section '" + join_components(components, parent_size) +
                                         "' is missing.");
    }
    if (!siblings->children.empty()) {
      // Siblings run in steps of one from 0 or 1, so the previous one is never the largest number.
      const std::uint64_t expected = siblings->last() + 1;
      if (last != expected) {
        return line_error(line_number, "Section numbering jump: expected " + std::to_string(expected) + ", got " +
                                           std::to_string(last) + ".");
      }
    } else {
      if (parent_size == 0 && last > 1)
        return line_error(line_number, "First section under ROOT must start with 0 or 1.");
      if (parent_size > 0 && last != 1) return line_error(line_number, "First subsection must start with 1.");
      siblings->first = last;
      siblings->children.reserve(4);  // room for a few subsections at once
    }
    const auto added = static_cast<std::uint32_t>(met_.size());
    met_[parent].children.push_back(added);  // before met_ grows: siblings may move
    met_.emplace_back();
    follow(components, parent, added, on_path);
    return {};
  }

 private:
  static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

  // A number met: its subsections so far, numbered from first on.
  struct Met {
    std::uint64_t first = 0;
    std::vector<std::uint32_t> children;  // indices into met_
    std::uint64_t last() const { return first + (children.size() - 1); }
    bool holds(std::uint64_t n) const { return !children.empty() && n >= first && n - first < children.size(); }
  };

  // The number made of the first count components, when it has been met (the root has).
  std::uint32_t find(const Components& components, std::size_t count) const {
    std::uint32_t at = 0;
    for (std::size_t k = 0; k < count; ++k) {
      const Met& met = met_[at];
      if (!met.holds(components[k])) return kNone;
      at = met.children[components[k] - met.first];
    }
    return at;
  }

  // Whether the heading's parent is the last heading accepted or one of its ancestors
  // (the root included): then it has been met.
  bool parent_on_path(const Components& components) const {
    const std::size_t parent_size = components.size() - 1;
    return parent_size <= path_.size() &&
           std::equal(path_.begin(), path_.begin() + static_cast<std::ptrdiff_t>(parent_size), components.begin());
  }

  // Makes the heading just accepted the path. The numbers it shares with the path before
  // stay; others are walked down to (every ancestor of an accepted heading has been met).
  void follow(const Components& components, std::uint32_t parent, std::uint32_t added, bool on_path) {
    const std::size_t parent_size = components.size() - 1;
    path_met_.resize(parent_size + 1);
    if (!on_path) {
      path_met_[0] = 0;
      for (std::size_t k = 0; k + 1 < parent_size; ++k) {
        const Met& met = met_[path_met_[k]];
        path_met_[k + 1] = met.children[components[k] - met.first];
      }
    }
    path_met_[parent_size] = parent;
    path_met_.push_back(added);
    path_ = components;
  }

  std::vector<Met> met_;                       // [0]: the root
  Components path_;                            // the last heading accepted
  std::vector<std::uint32_t> path_met_ = {0};  // [k]: the number made of path_'s first k components
};

}  // namespace

Status parse_sections(const Lines& lines, std::size_t body_start, const LinePatterns& patterns, FlatDocument& flat) {
  constexpr std::size_t kMaxLevel = 255;
  Numbering numbering;
  Components components;  // one list for every heading, so its room is kept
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
    const std::string_view title = trim_white(heading->group(2));
    const std::string_view trimmed_number = trim_number(raw_number);

    components.clear();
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

    auto next = parse_section_content(lines, i + 1, body_start, patterns, flat);
    if (!next) return std::move(next).error();
    flat.sections.push_back(
        FlatSection{raw_number, title, line_number, flat.blocks.size(), static_cast<std::uint8_t>(components.size())});
    i = *next;
  }
  return {};
}

}  // namespace scrivlet::parser

#pragma once
// Section anchors and the outline (table of contents) of the top-level sections.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document.hpp"

namespace scrivlet::render {

// Lower-case ASCII letters, digits, "-" and "_" only; runs of "-" folded, none at the ends.
std::string slugify(std::string_view text);

// The id of a section's element: from its node id, or from number and title without one.
std::string section_anchor(const document::SectionNode& section);

struct OutlineEntry {
  std::string label;  // number, one space, title (not escaped)
  std::string anchor;
  std::vector<OutlineEntry> children;
  std::uint8_t level = 1;  // at least 1
};

// The entries from index i on that belong at this depth, each with the deeper entries that
// follow it; entries that skip a level are dropped. Returns the tree and the next index.
std::pair<std::vector<OutlineEntry>, std::size_t> build_outline_tree(const std::vector<OutlineEntry>& entries,
                                                                     unsigned depth, std::size_t i);

// The list items of one level; entries with children below the limit's level start open.
void append_outline_items(std::string& out, const std::vector<OutlineEntry>& entries, unsigned limit);

// The outline of the sections among the top-level blocks, as one list element.
std::string render_outline(const std::vector<document::Node>& blocks, std::optional<std::uint8_t> max_depth);

}  // namespace scrivlet::render

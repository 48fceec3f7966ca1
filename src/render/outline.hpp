#pragma once
// Section anchors and the outline (table of contents) of the top-level sections.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/document.hpp"
#include "document/flat_document.hpp"

namespace scrivlet::render {

// Lower-case ASCII letters, digits, "-" and "_" only; runs of "-" folded, none at the ends.
std::string slugify(std::string_view text);

// The id of a section's element, used for its outline link too: the slug of its node id, or of
// its number, "-" and its title where it has none.
std::string section_anchor(const document::SectionNode& section);
void append_section_anchor(std::string& out, std::string_view node_id, std::string_view number, std::string_view title);
// At least its length: a slug is never longer than what it is made of.
inline std::size_t section_anchor_bound(std::string_view node_id, std::string_view number, std::string_view title) {
  return node_id.empty() ? number.size() + 1 + title.size() : node_id.size();
}

// The outline of the sections among the top-level blocks, as one list element: an entry
// for each section, under the nearest earlier entry one level up, dropped when there is none.
void append_outline(std::string& out, std::span<const document::Node> blocks, std::optional<std::uint8_t> max_depth);
// The same for a parsed text's sections, all of which are top-level blocks.
void append_outline(std::string& out, const document::FlatDocument& flat, std::optional<std::uint8_t> max_depth);

}  // namespace scrivlet::render

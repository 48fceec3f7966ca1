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

// What the page shows of a section besides its blocks, from a tree's section or from a
// parsed text's (whose id is made from its number, into storage the caller keeps).
struct SectionHead {
  std::uint8_t level;
  std::string_view number;
  std::string_view title;
  std::string_view node_id;
};
SectionHead section_head(const document::SectionNode& section);
SectionHead section_head(const document::FlatSection& section, std::string& id_storage);

// The id of a section's element: from its node id, or from number and title without one.
std::string section_anchor(const document::SectionNode& section);
void append_section_anchor(std::string& out, const SectionHead& section);

// The outline of the sections among the top-level blocks, as one list element: an entry
// for each section, under the nearest earlier entry one level up, dropped when there is none.
void append_outline(std::string& out, std::span<const document::Node> blocks, std::optional<std::uint8_t> max_depth);
// The same for a parsed text's sections, all of which are top-level blocks.
void append_outline(std::string& out, const document::FlatDocument& flat, std::optional<std::uint8_t> max_depth);

}  // namespace scrivlet::render

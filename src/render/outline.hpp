#pragma once
// Section anchors and the outline (table of contents) of the top-level sections.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.hpp"

namespace scrivlet::render {

// Lower-case ASCII letters, digits, "-" and "_" only; runs of "-" folded, none at the ends.
std::string slugify(std::string_view text);

// The id of a section's element: from its node id, or from number and title without one.
std::string section_anchor(const document::SectionNode& section);
void append_section_anchor(std::string& out, const document::SectionNode& section);

// The outline of the sections among the top-level blocks, as one list element: an entry
// for each section, under the nearest earlier entry one level up, dropped when there is none.
void append_outline(std::string& out, const std::vector<document::Node>& blocks,
                    std::optional<std::uint8_t> max_depth);

}  // namespace scrivlet::render

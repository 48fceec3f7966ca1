#pragma once
// The outline (table of contents) of the top-level sections.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/document.hpp"
#include "document/flat_document.hpp"

namespace scrivlet::render {

// The outline of the sections among the top-level blocks, as one list element: an entry
// for each section, under the nearest earlier entry one level up, dropped when there is none.
void append_outline(std::string& out, std::span<const document::Node> blocks, std::optional<std::uint8_t> max_depth);
// The same for a parsed text's sections, all of which are top-level blocks.
void append_outline(std::string& out, const document::FlatDocument& flat, std::optional<std::uint8_t> max_depth);

}  // namespace scrivlet::render

#pragma once
// The TEXT parser: a whole TEXT source to the BASE document tree.

#include <string_view>

#include "common/error.hpp"
#include "document/document.hpp"

namespace scrivlet::parser {

// Parses a whole TEXT source into the BASE tree, or the first error found.
Result<document::Document> parse_text(std::string_view text);

}  // namespace scrivlet::parser

#pragma once
// The document tree, its JSON form and the TEXT parser.

#include <string_view>

#include "common/error.hpp"
#include "parser/document.hpp"
#include "parser/json_writer.hpp"

namespace scrivlet::parser {

// Parses a whole TEXT source into the BASE tree, or the first error found.
Result<Document> parse_text(std::string_view text);

}  // namespace scrivlet::parser

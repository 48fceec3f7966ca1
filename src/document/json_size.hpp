#pragma once
// The JSON writer's first pass on its own, for the checks that its second pass writes exactly
// the text it measured.

#include <cstddef>

#include "document/document.hpp"

namespace scrivlet::document {

// The length of document_to_pretty_json(document), worked out without making the text.
std::size_t pretty_json_size(const Document& document);

}  // namespace scrivlet::document

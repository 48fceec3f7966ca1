#pragma once
// The pretty JSON form of the document tree, exact to the byte.

#include <cstddef>
#include <string>
#include <string_view>

#include "document/document.hpp"

namespace scrivlet::document {

// The document as pretty JSON, without a final line feed. The text is measured first and
// then written into one allocation of exactly its size, so a text too large to hold fails
// with std::bad_alloc before any of it is made.
std::string document_to_pretty_json(const Document& document);

// The length of document_to_pretty_json(document), worked out without making the text.
std::size_t pretty_json_size(const Document& document);

// Appends a JSON string literal for text.
void append_json_string(std::string& out, std::string_view text);

}  // namespace scrivlet::document

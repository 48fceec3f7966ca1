#pragma once
// The pretty JSON form of the document tree, exact to the byte.

#include <string>
#include <string_view>

#include "document/document.hpp"

namespace scrivlet::document {

// The document as pretty JSON, without a final line feed.
std::string document_to_pretty_json(const Document& document);

// Appends a JSON string literal for text.
void append_json_string(std::string& out, std::string_view text);

// Appends a JSON value laid out at the given depth.
void append_json_value(std::string& out, const JsonValue& value, int depth);

}  // namespace scrivlet::document

#pragma once
// The pretty JSON form of the document tree, exact to the byte.

#include <string>
#include <string_view>

#include "parser/document.hpp"

namespace scrivlet::parser {

// The document as pretty JSON, without a final line feed.
std::string document_to_pretty_json(const Document& document);

// Appends a JSON string literal for text.
void append_json_string(std::string& out, std::string_view text);

// Appends the number form used for doubles (100.0, 0.001, 1e+16, 1.5e-7, -0.0).
void append_json_double(std::string& out, double value);

// Appends a JSON value laid out at the given depth.
void append_json_value(std::string& out, const JsonValue& value, int depth);

}  // namespace scrivlet::parser

#pragma once
// The pretty JSON form of a document, exact to the byte: two-space indentation, ": " after
// keys, "[]" and "{}" when empty, no final line feed.

#include <cstddef>
#include <string>

#include "common/sink.hpp"
#include "document/document.hpp"
#include "document/flat_document.hpp"

namespace scrivlet::document {

// The document's JSON handed to sink in parts of about `part` bytes as it is made, never held
// whole: what is held at once is a part and the nesting of the tree.
void write_pretty_json(const Document& document, Sink& sink, std::size_t part = kSinkPart);

// The same for the parser's flat form: the JSON of the tree it stands for, without making it.
void write_pretty_json(const FlatDocument& flat, Sink& sink, std::size_t part = kSinkPart);

// The document's JSON as one text.
std::string document_to_pretty_json(const Document& document);

}  // namespace scrivlet::document

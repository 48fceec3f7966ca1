#pragma once
// The pretty JSON form of the document tree, exact to the byte.

#include <string>

#include "document/document.hpp"

namespace scrivlet::document {

// The document as pretty JSON, without a final line feed. The text is measured first and
// then written into one allocation of exactly its size, so a text too large to hold fails
// with std::bad_alloc before any of it is made.
std::string document_to_pretty_json(const Document& document);

}  // namespace scrivlet::document

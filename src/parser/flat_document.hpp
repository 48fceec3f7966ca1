#pragma once
// The parser's flat form (document/flat_document.hpp) expanded into the tree, or written as
// the tree's JSON without making it.

#include <cstddef>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "document/json_writer.hpp"

namespace scrivlet::parser {

using document::FlatBlock;
using document::FlatDocument;
using document::FlatItem;
using document::FlatSection;

// The document tree the flat form stands for, with its node ids; the texts are copied, so
// the source may go once this returns.
document::Document to_document(const FlatDocument& flat);

// The pretty JSON of to_document(flat), byte for byte, written without making the tree.
document::JsonText pretty_json_text(const FlatDocument& flat);

// The length of that text, worked out without making it.
std::size_t pretty_json_size(const FlatDocument& flat);

}  // namespace scrivlet::parser

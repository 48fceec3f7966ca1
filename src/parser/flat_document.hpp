#pragma once
// The parser's flat form (document/flat_document.hpp) expanded into the tree, or written as
// the tree's JSON without making it.

#include <cstddef>

#include "common/sink.hpp"
#include "document/document.hpp"
#include "document/flat_document.hpp"

namespace scrivlet::parser {

using document::FlatBlock;
using document::FlatDocument;
using document::FlatItem;
using document::FlatSection;

// The document tree the flat form stands for, with its node ids; the texts are copied, so
// the source may go once this returns.
document::Document to_document(const FlatDocument& flat);

// The pretty JSON of to_document(flat), byte for byte, written without making the tree and
// handed to sink in parts of about `part` bytes as it is made.
void write_pretty_json(const FlatDocument& flat, Sink& sink, std::size_t part = kSinkPart);

}  // namespace scrivlet::parser

#pragma once
// The expansion of the parser's flat form into the document tree, which the merge works on.

#include "document/document.hpp"
#include "document/flat_document.hpp"

namespace scrivlet::document {

// The document tree the flat form stands for, with its node ids; the texts are copied, so the
// source may go once this returns.
Document to_document(const FlatDocument& flat);

}  // namespace scrivlet::document

#pragma once
// The pretty JSON form of the document tree, exact to the byte.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/sink.hpp"
#include "document/document.hpp"

namespace scrivlet::document {

namespace json {
class Stream;
}  // namespace json

// The document as pretty JSON, without a final line feed. The text is measured first and
// then written into one allocation of exactly its size, so a text too large to hold fails
// with std::bad_alloc before any of it is made.
std::string document_to_pretty_json(const Document& document);

// The same text as document_to_pretty_json, for writing out: held in a buffer that is not
// filled before the text is stored into it.
struct JsonText {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
  std::string_view view() const { return {bytes.get(), size}; }
};

// Without an address-space limit the text is stored in one walk, into room from a bound that
// reads no string (each taken at six bytes a byte); under a limit, or where that room cannot
// be had, it is measured first, and a text too large to hold fails with std::bad_alloc before
// any of it is made.
JsonText pretty_json_text(const Document& document);

// The value of a document's "children" member for a document whose blocks are held elsewhere
// (the parser's flat form), written from where the member's key ends, at depth 1, through the
// JSON writer's output that goes out in parts (document/json_output.hpp).
class ChildrenJson {
 public:
  virtual void write(json::Stream& out) const = 0;

 protected:
  ~ChildrenJson() = default;
};

// The pretty JSON of head with its "children" written by children, handed to sink in parts of
// about `part` bytes as it is made, never held whole. For children of a bounded depth, whose
// text grows with the input alone.
void write_pretty_json(const Document& head, const ChildrenJson& children, Sink& sink, std::size_t part = kSinkPart);

}  // namespace scrivlet::document

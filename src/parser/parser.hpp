#pragma once
// The TEXT parser: a whole TEXT source to the BASE document tree, or to the flat form the
// tree is expanded from.

#include <memory>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "document/document.hpp"
#include "document/flat_document.hpp"

namespace scrivlet::parser {

using document::FlatBlock;
using document::FlatDocument;
using document::FlatItem;
using document::FlatSection;

// Parses a whole TEXT source into the BASE tree, or the first error found. A text that is
// not valid UTF-8 fails with "stream did not contain valid UTF-8".
Result<document::Document> parse_text(std::string_view text);

// parse_text without expanding the tree, for a text already known to be valid UTF-8 (the
// encoding is not checked again): the flat form, whose texts are views into text, so text
// must outlive it (hence no temporary string).
Result<FlatDocument> parse_flat_text(std::string_view text);
Result<FlatDocument> parse_flat_text(std::string&& text) = delete;

// A text read and parsed into the flat form, which holds the text its views point into: on the
// heap, so that they stay valid however the whole is moved, and gone only with them.
class ParsedText {
 public:
  const FlatDocument& flat() const { return flat_; }

 private:
  friend Result<ParsedText> parse_owned_text(std::string text);
  ParsedText(std::unique_ptr<const std::string> source, FlatDocument flat)
      : source_(std::move(source)), flat_(std::move(flat)) {}

  std::unique_ptr<const std::string> source_;
  FlatDocument flat_;
};

// parse_flat_text on a text that the result keeps, valid UTF-8.
Result<ParsedText> parse_owned_text(std::string text);

}  // namespace scrivlet::parser

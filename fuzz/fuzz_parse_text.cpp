// Any valid UTF-8 text through the TEXT parser and, when it parses, both JSON writers: the
// tree's text must be exactly as long as measured before writing it, and the text written
// from the parser's flat form must be the same bytes, as long as measured too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/utf8.hpp"
#include "document/json_size.hpp"
#include "document/json_writer.hpp"
#include "parser/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!scrivlet::is_valid_utf8(text)) return -1;
  auto flat = scrivlet::parser::parse_flat_text(text);
  if (flat) {
    const auto document = scrivlet::parser::to_document(*flat);
    const std::string json = scrivlet::document::document_to_pretty_json(document);
    if (json.size() != scrivlet::document::pretty_json_size(document)) std::abort();
    if (scrivlet::parser::pretty_json_text(*flat).view() != json) std::abort();
    if (scrivlet::parser::pretty_json_size(*flat) != json.size()) std::abort();
  }
  return 0;
}

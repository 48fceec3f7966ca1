// Any valid UTF-8 text through the TEXT parser and, when it parses, the JSON writer, whose
// text must be exactly as long as measured before writing it.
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
  auto document = scrivlet::parser::parse_text(text);
  if (document) {
    const std::string json = scrivlet::document::document_to_pretty_json(*document);
    if (json.size() != scrivlet::document::pretty_json_size(*document)) std::abort();
  }
  return 0;
}

// Any valid UTF-8 text through the TEXT parser and, when it parses, the JSON writer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/utf8.hpp"
#include "document/json_writer.hpp"
#include "parser/parser.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!scrivlet::is_valid_utf8(text)) return -1;
  auto document = scrivlet::parser::parse_text(text);
  if (document) (void)scrivlet::document::document_to_pretty_json(*document);
  return 0;
}

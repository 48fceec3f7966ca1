// Any text as a sidecar: the YAML value layer, the entry records and the merge, applied
// in both modes to one small fixed document.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/utf8.hpp"
#include "document/json_writer.hpp"
#include "inject/inject.hpp"
#include "parser/parser.hpp"
#include "yaml/yaml.hpp"

namespace {

const scrivlet::document::Document& base_document() {
  static const scrivlet::document::Document document = *scrivlet::parser::parse_text(
      "Fuzz\n\n Author: A\n Version: v2024.01.01\n\n1 One\n\nFirst paragraph.\n\nNote: second.\n\n"
      "- a\n  - b\n1) x\n\n1.1 Sub\n\nText.\n\n2 Two\n\nMore text.\n");
  return document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!scrivlet::is_valid_utf8(text)) return -1;
  (void)scrivlet::yaml::parse_yaml_value(text);
  const auto ignore = [](std::string_view) {};
  for (const bool strict : {true, false}) {
    auto merged = scrivlet::inject::merge_basic_ast_and_sidecar_yaml(base_document(), text, strict, ignore);
    if (merged) (void)scrivlet::document::document_to_pretty_json(*merged);
  }
  return 0;
}

// Any valid UTF-8 text through the TEXT parser and, when it parses, both walks of its JSON and
// both ways of rendering: the JSON written in parts from the parser's flat form and from the
// tree it stands for must be the same bytes, in parts of any size; and the page rendered from
// the flat form, whole or in parts, must be the page of the tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/utf8.hpp"
#include "document/flat_to_tree.hpp"
#include "document/json_writer.hpp"
#include "parser/parser.hpp"
#include "render/page.hpp"

namespace {

// Reads no file: every template, style sheet and image falls back.
class NoFiles final : public scrivlet::render::AssetResolver {
 public:
  scrivlet::Result<std::string> read_text(const std::string&) const override { return scrivlet::Error("none"); }
  scrivlet::Result<std::string> read_bytes(const std::string&) const override { return scrivlet::Error("none"); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!scrivlet::is_valid_utf8(text)) return -1;
  auto flat = scrivlet::parser::parse_flat_text(text);
  if (flat) {
    const auto document = scrivlet::document::to_document(*flat);
    const std::string json = scrivlet::document::document_to_pretty_json(document);
    for (const std::size_t part : {std::size_t{1} << 18, std::size_t{1}}) {
      scrivlet::StringSink from_flat, from_tree;
      scrivlet::document::write_pretty_json(*flat, from_flat, part);
      scrivlet::document::write_pretty_json(document, from_tree, part);
      if (from_flat.take() != json || from_tree.take() != json) std::abort();
    }
    const scrivlet::render::TemplateSet templates = scrivlet::render::builtin_templates();
    const scrivlet::render::RenderSettings settings;
    const NoFiles assets;
    const std::string page = scrivlet::render::Page(document, templates, settings).text(assets);
    if (scrivlet::render::Page(*flat, templates, settings).text(assets) != page) std::abort();
    // Handed on after every block where the page goes out in parts.
    if (scrivlet::render::Page(*flat, templates, settings).text(assets, 1) != page) std::abort();
    if (scrivlet::render::Page(document, templates, settings).text(assets, 1) != page) std::abort();
  }
  return 0;
}

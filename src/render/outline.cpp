/*
 * Appends the outline's HTML to the caller's string, for either a span of blocks or a flat
 * document, by walking the source into an OutlineWriter over an HtmlOut.
 */
#include "render/outline.hpp"

#include "document/walk.hpp"
#include "render/markup.hpp"
#include "render/outline_writer.hpp"

namespace scrivlet::render {

namespace {

template <class Out, class Source>
void outline(Out& out, const Source& source, std::optional<std::uint8_t> max_depth) {
  OutlineWriter<Out> writer(out, max_depth);
  document::walk(source, writer);
  // The last entry is held until finish, which also closes every open list.
  writer.finish();
}

}  // namespace

void append_outline(std::string& out, std::span<const document::Node> blocks, std::optional<std::uint8_t> max_depth) {
  HtmlOut html{out};
  outline(html, blocks, max_depth);
}

void append_outline(std::string& out, const document::FlatDocument& flat, std::optional<std::uint8_t> max_depth) {
  HtmlOut html{out};
  outline(html, flat, max_depth);
}

}  // namespace scrivlet::render

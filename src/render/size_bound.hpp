#pragma once
// A bound on the length of a page, worked out from the tree and the templates before the
// page is written, so that the page's buffer is reserved once and never copied as it grows.

#include <cstddef>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "render/fills.hpp"
#include "render/settings.hpp"

namespace scrivlet::render {

// The parts of the page that the settings and component switches take.
struct PageParts {
  explicit PageParts(const RenderSettings& settings);
  bool intro;
  bool outline;
  bool header;
};

// How the bound takes a text that the inline pass writes (a paragraph's, a list item's):
// by the bytes where the pass can make entities and links, which reads every such text; or
// at the most the pass can make of any byte, which reads none of them but is some ten times
// as large.
enum class TextCount { kStops, kWorstCase };

// At least the length of the page at any moment of its writing, apart from what files bring
// (style sheets, embedded images) and from values that a fill searches again for placeholders
// (where the pieces of a template give way to the plain fill).
std::size_t page_size_bound(const document::Document& document, const fills::FillCuts& cuts,
                            const RenderSettings& settings, TextCount count = TextCount::kStops);
// The same for the page of a parsed text, its head and its flat sections.
std::size_t page_size_bound(const document::FlatDocument& flat, const fills::FillCuts& cuts,
                            const RenderSettings& settings, TextCount count = TextCount::kStops);

// The room reserved for the page: the bound and a margin for what files bring. The page's
// buffer keeps this capacity unless files or placeholders inside values make it larger.
std::size_t page_room(const document::Document& document, const fills::FillCuts& cuts, const RenderSettings& settings,
                      TextCount count = TextCount::kStops);
std::size_t page_room(const document::FlatDocument& flat, const fills::FillCuts& cuts, const RenderSettings& settings,
                      TextCount count = TextCount::kStops);

// At least the most that the page of a parsed text holds at once while it goes out in parts,
// each handed on after a section once `part` bytes have gathered, apart from what files bring.
std::size_t page_parts_bound(const document::FlatDocument& flat, const fills::FillCuts& cuts,
                             const RenderSettings& settings, std::size_t part, TextCount count = TextCount::kStops);

}  // namespace scrivlet::render

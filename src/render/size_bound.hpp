#pragma once
// A bound on the length of a page, worked out from the document and the templates before the
// page is written, so that the page's buffer is reserved once and never copied as it grows. It
// is a consumer of the same walk as the page's block writer and counts through the same value
// writers (render/markup.hpp), so it cannot drift from what they write.

#include <cstddef>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "render/markup.hpp"
#include "render/settings.hpp"
#include "render/template_cut.hpp"

namespace scrivlet::render {

// The parts of the page that the settings and component switches take.
struct PageParts {
  explicit PageParts(const RenderSettings& settings);
  bool intro;
  bool outline;
  bool header;
};

// At least the length of the page at any moment of its writing, apart from what files bring
// (style sheets, embedded images) and from values that a fill searches again for placeholders
// (where the pieces of a template give way to the plain fill).
std::size_t page_size_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                            TextCount count = TextCount::kStops);
std::size_t page_size_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                            TextCount count = TextCount::kStops);

// The room reserved for a page made whole: the bound and a margin for what files bring.
std::size_t page_room(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                      TextCount count = TextCount::kStops);
std::size_t page_room(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                      TextCount count = TextCount::kStops);

// At least the most that the page holds at once while it goes out in parts, each handed on
// once `part` bytes have gathered after a top-level block (or a table's row, where nothing
// written is needed again), apart from what files bring.
std::size_t page_parts_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                             std::size_t part, TextCount count = TextCount::kStops);
std::size_t page_parts_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                             std::size_t part, TextCount count = TextCount::kStops);

}  // namespace scrivlet::render

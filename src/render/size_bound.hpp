#pragma once
// A bound on the length of a page, worked out from the tree and the templates before the
// page is written, so that the page's buffer is reserved once and never copied as it grows.

#include <cstddef>

#include "document/document.hpp"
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

// At least the length of the page at any moment of its writing, apart from what files bring
// (style sheets, embedded images) and from values that a fill searches again for placeholders
// (where the pieces of a template give way to the plain fill).
std::size_t page_size_bound(const document::Document& document, const fills::FillCuts& cuts,
                            const RenderSettings& settings);

// The room reserved for the page: the bound and a margin for what files bring. The page's
// buffer keeps this capacity unless files or placeholders inside values make it larger.
std::size_t page_room(const document::Document& document, const fills::FillCuts& cuts, const RenderSettings& settings);

}  // namespace scrivlet::render

#pragma once
// Bounds on the length of a page, worked out from the document, the templates and the files'
// sizes before the page is written: a page made whole is refused at once where it cannot fit,
// and otherwise written into a buffer reserved once that never moves. The bound follows the
// block writer's own decisions (BlockRenderer) and counts through the same value writers
// (render/markup.hpp), so it cannot drift from what they write. It counts what the fills make of
// their templates, each pair in order: a value that holds a placeholder of a later pair is
// counted as often as that pair finds it, so a fill that multiplies its page level by level is
// counted before it is made.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "render/assets.hpp"
#include "render/markup.hpp"
#include "render/settings.hpp"
#include "render/template_cut.hpp"

namespace scrivlet::render {

// At least the length of the page at any moment of its writing, before any file is read: images
// and style sheets at the size files tells. What a style sheet holds of the base fill's later
// placeholders is left to base_fill_bound, once they are read.
std::size_t page_size_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                            const AssetResolver& files, TextCount count = TextCount::kStops);
std::size_t page_size_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                            const AssetResolver& files, TextCount count = TextCount::kStops);

// At least the length of the base fill of the page made whole: its values (by BaseSlot) as read,
// around the body as made (its size and the placeholders the page found in it).
std::size_t base_fill_bound(const FillCuts& cuts, std::span<const std::string> values, Measure body);

// The room reserved for a page made whole: the bound and a margin for files whose size cannot
// be told before they are read.
std::size_t page_room(std::size_t bound);

// At least the most that the page holds at once between the base fill's head and tail while it
// goes out in parts, each handed on once `part` bytes have gathered after a top-level block (or
// a table's row, where nothing written is needed again). For a page whose texts hold no "{".
std::size_t page_parts_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                             const AssetResolver& files, std::size_t part, TextCount count = TextCount::kStops);
std::size_t page_parts_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                             const AssetResolver& files, std::size_t part, TextCount count = TextCount::kStops);

}  // namespace scrivlet::render

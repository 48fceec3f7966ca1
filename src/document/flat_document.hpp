#pragma once
// The flat form: the BASE document as the parser reads it, flat arrays in source order whose
// texts are views into the source, with no node ids (the walk makes them where a consumer reads
// them, from the section numbers and the blocks' places; node_ids.hpp). `parse`
// writes its JSON straight from this form and a build without a sidecar renders from it; a
// build with one expands it into the document tree (flat_to_tree.hpp), which the merge works on.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document/document.hpp"

namespace scrivlet::document {

struct FlatSection {
  std::string_view number;  // as written, trailing full stops kept
  std::string_view title;
  std::uint64_t line = 0;      // of the heading, counted from 1
  std::size_t blocks_end = 0;  // its blocks end here in FlatDocument::blocks; they start
                               // where the previous section's end
  std::uint8_t level = 1;
};

struct FlatBlock {
  enum class Kind : std::uint8_t { kParagraph, kBulletList, kOrderedList };
  std::string_view text;      // a paragraph's
  std::size_t items_end = 0;  // a list's items end here in FlatDocument::items, likewise
  Kind kind = Kind::kParagraph;
};

// One list item. A bullet list's items are in source order with their nesting levels
// (0 to 2, each at most one deeper than the item before, the first at 0); an ordered
// list's are all at level 0.
struct FlatItem {
  std::string_view text;
  std::uint8_t level = 0;
};

struct FlatDocument {
  std::string_view source;  // the text read, which every text of the form comes from
  Document head;            // the cover and the title fields; no blocks
  std::vector<FlatSection> sections;
  std::vector<FlatBlock> blocks;
  std::vector<FlatItem> items;
};

}  // namespace scrivlet::document

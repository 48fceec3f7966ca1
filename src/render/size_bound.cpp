#include "render/size_bound.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "common/lines.hpp"
#include "common/utf8.hpp"
#include "render/blocks.hpp"
#include "render/inline.hpp"

namespace scrivlet::render {

using namespace fills;
using document::Node;

PageParts::PageParts(const RenderSettings& settings)
    : intro(!is_off(settings.cover_enabled) && !settings.component_off("document_intro")),
      outline(!is_off(settings.outline_enabled) && !settings.component_off("outline")),
      header(!is_off(settings.header_enabled) && !settings.component_off("header")) {}

namespace {

constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();

// Sums and products that stop at the largest size instead of wrapping.
std::size_t add(std::size_t a, std::size_t b) { return a > kMax - b ? kMax : a + b; }
std::size_t times(std::size_t a, std::size_t b) { return b != 0 && a > kMax / b ? kMax : a * b; }

// Escaping makes at most six bytes of one.
std::size_t escaped(std::size_t size) { return times(size, 6); }
std::size_t escaped(const std::optional<std::string>& text) { return text ? escaped(text->size()) : 0; }

// A paragraph's or list item's text with its lead-in tags.
std::size_t inline_text(std::string_view text, TextCount count) {
  const std::size_t written = count == TextCount::kStops ? inline_size_bound(text)
                                                         : times(text.size(), inline_bytes_bound_per_byte());
  return add(written, 32);
}

// A template's text and, for each slot, how often it stands times a bound of its value.
class FillBound {
 public:
  explicit FillBound(const TemplateCut& cut) : cut_(cut), size_(0) {
    for (const auto& piece : cut.pieces()) size_ += piece.slot < 0 ? piece.size : 0;
  }
  FillBound& slot(int slot, std::size_t value) {
    size_ = add(size_, times(cut_.occurrences(slot), value));
    return *this;
  }
  // A value written whether its slot stands or not (it may read files in order): while the
  // fill is written it takes room at least once.
  FillBound& held(int slot, std::size_t value) {
    size_ = add(size_, times(std::max<std::size_t>(cut_.occurrences(slot), 1), value));
    return *this;
  }
  std::size_t size() const { return size_; }

 private:
  const TemplateCut& cut_;
  std::size_t size_;
};

std::size_t anchor_size(const document::SectionNode& section) {
  return section.node_id.empty() ? section.number.size() + 1 + section.title.size() : section.node_id.size();
}

// A parsed text's section has the id "sec-" and its number at the most.
std::size_t anchor_size(const document::FlatSection& section) { return 4 + section.number.size(); }

// A section's fill without its blocks, for either kind of section.
template <class Section>
std::size_t section_bound(const FillCuts& cuts, const Section& s) {
  return FillBound(cuts.section)
      .slot(kSectionLevel, 3)
      .slot(kSectionAnchor, anchor_size(s))
      .slot(kSectionHeading, 1)
      .slot(kSectionNumber, escaped(s.number.size()))
      .slot(kSectionTitle, escaped(s.title.size()))
      .size();
}

std::size_t paragraph_bound(const FillCuts& cuts, std::string_view text, TextCount count) {
  return FillBound(cuts.paragraph).slot(0, inline_text(text, count)).size();
}

// A list's fill, given the bound of its items.
std::size_t list_bound(const FillCuts& cuts, std::size_t items) {
  return FillBound(cuts.list).slot(kListTag, 2).slot(kListClass, 16).slot(kListItems, items).size();
}

std::size_t item_bound(std::string_view text, TextCount count) { return add(64, inline_text(text, count)); }

// Each item's tags, its lead-in and its text, through any depth of nested items. pending is
// the caller's, so its room is kept from one list to the next.
std::size_t items_bound(std::span<const document::ListItemNode> items, TextCount count,
                        std::vector<std::span<const document::ListItemNode>>& pending) {
  std::size_t size = 0;
  pending.assign(1, items);
  while (!pending.empty()) {
    const auto level = pending.back();
    pending.pop_back();
    for (const auto& item : level) {
      size = add(size, item_bound(item.text, count));
      if (!item.children.empty()) pending.push_back(item.children);
    }
  }
  return size;
}

std::size_t table_bound(const document::TableNode& table) {
  std::size_t rows = 0;
  std::size_t widest = 0;
  LineReader lines(table.data_source, LineEnds::LastLineFeedOptional);
  while (const auto line = lines.next()) {
    if (is_blank(*line)) continue;
    ++rows;
    widest = std::max<std::size_t>(widest, std::count(line->begin(), line->end(), ',') + 1);
  }
  std::size_t size = add(96, escaped(table.data_source.size()));
  if (table.columns) {
    widest = table.columns->size();
    for (const std::string& name : *table.columns) size = add(size, add(9, escaped(name.size())));
  }
  return add(size, times(rows, add(9, times(widest, 9))));
}

// A block's own part of the bound; for a section or an admonition, without its blocks.
struct BlockBound {
  const FillCuts& cuts;
  const BlockSwitches& on;
  TextCount count;
  std::vector<std::span<const document::ListItemNode>>& pending;  // items_bound's stack

  std::size_t operator()(const document::SectionNode& s) const { return on.section ? section_bound(cuts, s) : 0; }
  std::size_t operator()(const document::AdmonitionNode& a) const {
    // Lower-casing makes at most three bytes of two.
    const std::string* hint = admonition_title_hint(a);
    const std::size_t title = hint ? std::max(a.level.size(), hint->size()) : a.level.size();
    return FillBound(cuts.admonition)
        .slot(kAdmonitionLevel, escaped(a.level.size() * 3 / 2 + 1))
        .slot(kAdmonitionTitle, escaped(title))
        .size();
  }
  std::size_t operator()(const document::ParagraphNode& p) const {
    return on.paragraph ? paragraph_bound(cuts, p.text, count) : 0;
  }
  std::size_t operator()(const document::BulletListNode& l) const { return on.bullet_list ? list(l.items) : 0; }
  std::size_t operator()(const document::OrderedListNode& l) const { return on.ordered_list ? list(l.items) : 0; }
  std::size_t operator()(const document::ListItemNode& i) const {
    return on.list_item ? items_bound(std::span(&i, 1), count, pending) : 0;
  }
  std::size_t operator()(const document::CoverNode&) const { return 0; }
  std::size_t operator()(const document::FigureNode& f) const {
    if (!on.figure) return 0;
    const std::size_t src = escaped(f.src.size());
    const std::size_t caption = escaped(f.caption);
    return FillBound(cuts.figure)
        .slot(0, src)
        .slot(1, escaped(f.alt))
        .slot(2, add(24, escaped(f.width)))
        .slot(3, add(48, caption))
        .slot(4, src)
        .slot(5, escaped(f.alt))
        .slot(6, caption)
        .size();
  }
  std::size_t operator()(const document::CodeBlockNode& c) const {
    if (!on.code_block) return 0;
    const std::size_t content = escaped(c.content.size());
    return FillBound(cuts.code_block)
        .slot(kCodeCaption, add(40, escaped(c.caption)))
        .slot(kCodeLanguage, std::max<std::size_t>(5, escaped(c.language)))
        .slot(kCodeContent, content)
        .slot(kCodeCopy, content)
        .size();
  }
  std::size_t operator()(const document::TableNode& t) const {
    if (!on.table) return 0;
    return FillBound(cuts.table)
        .slot(kTableCaption, add(36, escaped(t.caption)))
        .slot(kTableHtml, table_bound(t))
        .slot(kTableData, escaped(t.data_source.size()))
        .size();
  }

  std::size_t list(const std::vector<document::ListItemNode>& items) const {
    return list_bound(cuts, on.list_item ? items_bound(items, count, pending) : 0);
  }
};

// The blocks of a section or admonition stand as often as its content slot does (at least
// once: they are written even where it stands nowhere). A section switched off still writes
// its blocks once; an admonition switched off writes none.
std::size_t section_content_times(const FillCuts& cuts, const BlockSwitches& on) {
  return on.section ? std::max<std::size_t>(cuts.section.occurrences(kSectionContent), 1) : 1;
}

// The same for any block; those that hold no blocks stand for none.
std::size_t content_times(const Node& node, const FillCuts& cuts, const BlockSwitches& on) {
  if (node.is<document::SectionNode>()) return section_content_times(cuts, on);
  if (node.is<document::AdmonitionNode>()) {
    return on.admonition ? std::max<std::size_t>(cuts.admonition.occurrences(kAdmonitionContent), 1) : 0;
  }
  return 0;
}

const std::vector<Node>* inner_blocks(const Node& node) {
  if (const auto* section = node.get_if<document::SectionNode>()) return &section->children;
  if (const auto* admonition = node.get_if<document::AdmonitionNode>()) return &admonition->children;
  return nullptr;
}

// The blocks through any depth of nesting, with an explicit stack: each level's sum is
// multiplied by how often its owner's content slot stands.
std::size_t blocks_bound(const std::vector<Node>& blocks, const FillCuts& cuts, const BlockSwitches& on,
                         TextCount count) {
  struct Level {
    std::span<const Node> blocks;
    std::size_t next;
    std::size_t sum;
    std::size_t own;
    std::size_t times;
  };
  std::vector<std::span<const document::ListItemNode>> pending;
  const BlockBound bound{cuts, on, count, pending};
  std::vector<Level> levels = {{blocks, 0, 0, 0, 1}};
  for (;;) {
    Level& level = levels.back();
    if (level.next < level.blocks.size()) {
      const Node& node = level.blocks[level.next++];
      const std::size_t own = node.visit(bound);
      const std::vector<Node>* inner = inner_blocks(node);
      const std::size_t times_inner = content_times(node, cuts, on);
      if (inner != nullptr && times_inner > 0) {
        levels.push_back({*inner, 0, 0, own, times_inner});
      } else {
        level.sum = add(level.sum, own);
      }
      continue;
    }
    const std::size_t total = add(level.own, times(level.times, level.sum));
    levels.pop_back();
    if (levels.empty()) return total;
    levels.back().sum = add(levels.back().sum, total);
  }
}

// Calls f with the bound of each of a parsed text's sections: its fill and its blocks.
template <class F>
void each_section_bound(const document::FlatDocument& flat, const FillCuts& cuts, const BlockSwitches& on,
                        TextCount count, const F& f) {
  const std::size_t section_times = section_content_times(cuts, on);
  std::size_t block_at = 0;
  std::size_t item_at = 0;
  for (const document::FlatSection& section : flat.sections) {
    std::size_t blocks = 0;
    for (; block_at < section.blocks_end; ++block_at) {
      const document::FlatBlock& block = flat.blocks[block_at];
      std::size_t items = 0;
      for (; item_at < block.items_end; ++item_at) items = add(items, item_bound(flat.items[item_at].text, count));
      switch (block.kind) {
        case document::FlatBlock::Kind::kParagraph:
          if (on.paragraph) blocks = add(blocks, paragraph_bound(cuts, block.text, count));
          break;
        case document::FlatBlock::Kind::kBulletList:
          if (on.bullet_list) blocks = add(blocks, list_bound(cuts, on.list_item ? items : 0));
          break;
        case document::FlatBlock::Kind::kOrderedList:
          if (on.ordered_list) blocks = add(blocks, list_bound(cuts, on.list_item ? items : 0));
          break;
      }
    }
    f(add(on.section ? section_bound(cuts, section) : 0, times(section_times, blocks)));
  }
}

// The blocks of a parsed text: the sum of its sections' bounds.
std::size_t blocks_bound(const document::FlatDocument& flat, const FillCuts& cuts, const BlockSwitches& on,
                         TextCount count) {
  std::size_t size = 0;
  each_section_bound(flat, cuts, on, count, [&](std::size_t section) { size = add(size, section); });
  return size;
}

// The largest of a parsed text's sections' bounds: the most one section adds to the page
// before the page can be handed on.
std::size_t largest_section_bound(const document::FlatDocument& flat, const FillCuts& cuts, const BlockSwitches& on,
                                  TextCount count) {
  std::size_t largest = 0;
  each_section_bound(flat, cuts, on, count, [&](std::size_t section) { largest = std::max(largest, section); });
  return largest;
}

std::size_t intro_bound(const document::Document& document) {
  std::size_t size = add(64, escaped(document.title.size()));
  size = add(size, add(64, escaped(document.subtitle)));
  size = add(size, add(64, escaped(document.description)));
  for (const auto& [key, value] : document.metadata) size = add(size, add(32, escaped(key.size() + value.size())));
  return size;
}

template <class Section>
std::size_t outline_entry_bound(const Section& section) {
  return add(320, add(escaped(section.number.size() + section.title.size()), anchor_size(section)));
}

std::size_t outline_bound(const std::vector<Node>& blocks) {
  std::size_t size = 64;
  for (const Node& block : blocks) {
    if (const auto* section = block.get_if<document::SectionNode>()) size = add(size, outline_entry_bound(*section));
  }
  return size;
}

std::size_t outline_bound(const document::FlatDocument& flat) {
  std::size_t size = 64;
  for (const document::FlatSection& section : flat.sections) size = add(size, outline_entry_bound(section));
  return size;
}

// Every text a header value can come from, together: each value is one of them.
std::size_t header_texts(const document::Document& document, const RenderSettings& settings) {
  std::size_t size = settings.header_left.size() + settings.header_center.size() + settings.header_right.size() +
                     settings.header_logo.size() + document.title.size();
  size += document.subtitle.value_or("").size() + document.description.value_or("").size();
  for (const auto& [key, value] : document.metadata) size += value.size();
  if (document.cover) {
    size += document.cover->title.size();
    for (const auto& [key, value] : document.cover->metadata) size += value.size();
  }
  return size;
}

// The page's bound from the head's texts, a bound of the blocks it holds at once and, when
// shown, a bound of its outline.
std::size_t page_bound(const document::Document& head, std::size_t blocks, std::size_t outline, const FillCuts& cuts,
                       const RenderSettings& settings) {
  const PageParts parts(settings);
  std::size_t body = blocks;
  if (parts.intro) body = add(body, intro_bound(head));
  if (parts.outline) {
    body = FillBound(cuts.layout)
               .slot(kLayoutOutlineTitle, std::max<std::size_t>(settings.outline_title.size(), 7))
               .slot(kLayoutOutline, outline)
               .held(kLayoutContent, body)
               .size();
  }
  std::size_t header = 0;
  if (parts.header) {
    const std::size_t value = escaped(header_texts(head, settings));
    header = FillBound(cuts.header).slot(0, value).slot(1, value).slot(2, value).slot(3, value).size();
  }
  return FillBound(cuts.base)
      .slot(kBaseTitle, escaped(head.title.size()))
      .slot(kBaseHeader, header)
      .slot(kBaseBody, body)
      .size();
}

template <class Body>
std::size_t page_bound(const document::Document& head, const Body& body_blocks, const FillCuts& cuts,
                       const RenderSettings& settings, TextCount count) {
  const std::size_t outline = PageParts(settings).outline ? outline_bound(body_blocks) : 0;
  return page_bound(head, blocks_bound(body_blocks, cuts, BlockSwitches(settings), count), outline, cuts, settings);
}

constexpr std::size_t kRoomForFiles = std::size_t{1} << 20;  // style sheets, embedded images

}  // namespace

std::size_t page_parts_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                             std::size_t part, TextCount count) {
  // Sections are handed on once `part` bytes have gathered: the page holds less than that of
  // earlier sections, then one more.
  const std::size_t blocks = add(part, largest_section_bound(flat, cuts, BlockSwitches(settings), count));
  const std::size_t outline = PageParts(settings).outline ? outline_bound(flat) : 0;
  return page_bound(flat.head, blocks, outline, cuts, settings);
}

std::size_t page_size_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                            TextCount count) {
  return page_bound(document, document.children, cuts, settings, count);
}

std::size_t page_size_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                            TextCount count) {
  return page_bound(flat.head, flat, cuts, settings, count);
}

std::size_t page_room(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                      TextCount count) {
  return add(page_size_bound(document, cuts, settings, count), kRoomForFiles);
}

std::size_t page_room(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                      TextCount count) {
  return add(page_size_bound(flat, cuts, settings, count), kRoomForFiles);
}

}  // namespace scrivlet::render

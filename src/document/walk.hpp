#pragma once
// One walk over a document's blocks for each of its two forms, the parser's flat form and the
// tree: each hands its blocks to a consumer as one sequence of events, in document order. The
// JSON writer, the page's block writer, the outline and the size bound are such consumers, so
// each is written once for both forms; the expansion into the tree reads the flat form alone,
// and the page's search for a "{" the tree alone.
//
// A consumer is any class with these members (Events below gives the ones it ignores):
//   section_open(const SectionEvent&), section_close(const SectionEvent&)
//   admonition_open(const AdmonitionEvent&), admonition_close(const AdmonitionEvent&)
//   paragraph(const ParagraphEvent&)
//   list_open(const ListEvent&), list_close(const ListEvent&)
//   item_open(const ItemEvent&), item_close(const ItemEvent&)
//   cover(const LeafEvent<CoverNode>&), figure(const LeafEvent<FigureNode>&),
//   code_block(const LeafEvent<CodeBlockNode>&), table(const LeafEvent<TableNode>&)
// A section or admonition is opened, its blocks follow, then it is closed with the same event;
// a list likewise with its items, and an item with its nested items. The views an event holds
// are valid during the call only. Nesting of any depth costs the walk memory, never call stack.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "document/node_ids.hpp"

namespace scrivlet::document {

// Where a block or an item stands: its depth (0 for a top-level block, and for an item at the
// top of its list) and whether it is the first of its siblings.
struct Place {
  std::size_t depth = 0;
  bool first = true;
};

struct SectionEvent {
  Place place;
  std::uint8_t level = 1;
  std::string_view number;  // as written, trailing full stops kept
  std::string_view title;
  std::string_view node_id;
  std::size_t blocks = 0;  // how many blocks it holds
  std::optional<std::uint64_t> source_line;
  const std::string* semantic_type = nullptr;  // null where absent
  const RenderHints* render_hints = nullptr;   // likewise
};

struct AdmonitionEvent {
  Place place;
  const AdmonitionNode& node;
};

struct ParagraphEvent {
  Place place;
  std::string_view text;
  std::string_view node_id;
};

// A list block, or a list item that stands as a block of its own (kLoneItem): its one item
// follows as the list's only top item.
enum class ListKind : std::uint8_t { kBullet, kOrdered, kLoneItem };

struct ListEvent {
  Place place;
  ListKind kind = ListKind::kBullet;
  std::string_view node_id;
  std::size_t items = 0;  // its top-level items
};

struct ItemEvent {
  Place place;  // its depth is its nesting level in the list
  std::string_view text;
  std::string_view node_id;
  std::size_t children = 0;  // its nested items, one level down
};

// The kinds that only a tree holds and that hold no blocks.
template <class Node>
struct LeafEvent {
  Place place;
  const Node& node;
};

// Consumers derive from Events for the events they ignore. One that reads only the top-level
// sections (an outline) says so, and is handed nothing else; one that reads no node ids but the
// sections' (the page, the size bound) says so, and the flat form then makes none for its blocks
// and items.
struct Events {
  static constexpr bool kTopSectionsOnly = false;
  static constexpr bool kReadsBlockIds = true;
  void section_open(const SectionEvent&) {}
  void section_close(const SectionEvent&) {}
  void admonition_open(const AdmonitionEvent&) {}
  void admonition_close(const AdmonitionEvent&) {}
  void paragraph(const ParagraphEvent&) {}
  void list_open(const ListEvent&) {}
  void list_close(const ListEvent&) {}
  void item_open(const ItemEvent&) {}
  void item_close(const ItemEvent&) {}
  void cover(const LeafEvent<CoverNode>&) {}
  void figure(const LeafEvent<FigureNode>&) {}
  void code_block(const LeafEvent<CodeBlockNode>&) {}
  void table(const LeafEvent<TableNode>&) {}
};

// The steps of the two walks below: the flat form's first, then the tree's.
namespace detail {

// A flat list's items, which stand in source order with their levels: each is opened, and
// closed once the next item is no deeper (with its open ancestors down to that item's level).
template <class Consumer>
void walk_flat_items(std::span<const FlatItem> items, const NumberedIds& ids, Consumer& consumer) {
  std::size_t open[3] = {};  // the open item of each level, by its place in the list
  const auto event = [&](std::size_t at, const std::string& id) {
    const std::size_t level = items[at].level;
    const bool first = at == 0 || items[at - 1].level < level;
    std::size_t children = 0;
    for (std::size_t k = at + 1; k < items.size() && items[k].level > level; ++k)
      children += items[k].level == level + 1;
    return ItemEvent{{level, first}, items[at].text, id, children};
  };
  for (std::size_t at = 0; at < items.size(); ++at) {
    const std::size_t level = items[at].level;
    const std::size_t next_level = at + 1 < items.size() ? items[at + 1].level : 0;
    std::string id;
    if constexpr (Consumer::kReadsBlockIds) id = ids(at);
    const ItemEvent item = event(at, id);
    consumer.item_open(item);
    if (item.children > 0) {
      open[level] = at;
      continue;
    }
    consumer.item_close(item);
    for (std::size_t closing = level; closing > next_level; --closing) {
      const std::size_t owner = open[closing - 1];
      if constexpr (Consumer::kReadsBlockIds) id = ids(owner);
      consumer.item_close(event(owner, id));
    }
  }
}

// The blocks of one flat section, from block_at to its end; ids, where the consumer reads the
// blocks' ids, makes them.
template <class Consumer>
void walk_flat_blocks(const FlatDocument& flat, const FlatSection& s, std::size_t& block_at, std::size_t& item_at,
                      FlatSectionIds* ids, Consumer& consumer) {
  static const NumberedIds kUnread("", {});
  for (const std::size_t first_block = block_at; block_at < s.blocks_end; ++block_at) {
    const FlatBlock& b = flat.blocks[block_at];
    const Place place{1, block_at == first_block};
    const std::string id = ids != nullptr ? ids->next(b.kind) : std::string();
    if (b.kind == FlatBlock::Kind::kParagraph) {
      consumer.paragraph(ParagraphEvent{place, b.text, id});
      continue;
    }
    const std::span<const FlatItem> items(flat.items.data() + item_at, b.items_end - item_at);
    item_at = b.items_end;
    std::size_t top = 0;
    for (const FlatItem& item : items) top += item.level == 0;
    const ListEvent list{place, b.kind == FlatBlock::Kind::kBulletList ? ListKind::kBullet : ListKind::kOrdered, id,
                         top};
    consumer.list_open(list);
    walk_flat_items(items, ids != nullptr ? ids->items() : kUnread, consumer);
    consumer.list_close(list);
  }
}

// A tree's list items through any depth of nesting.
template <class Consumer>
void walk_tree_items(std::span<const ListItemNode> items, Consumer& consumer) {
  struct Level {
    std::span<const ListItemNode> items;
    std::size_t next;
  };
  const auto event = [](const ListItemNode& item, std::size_t depth, bool first) {
    return ItemEvent{{depth, first}, item.text, item.node_id, item.children.size()};
  };
  std::vector<Level> levels{{items, 0}};
  while (!levels.empty()) {
    Level& level = levels.back();
    const std::size_t depth = levels.size() - 1;
    if (level.next < level.items.size()) {
      const ListItemNode& item = level.items[level.next];
      const ItemEvent open = event(item, depth, level.next++ == 0);
      consumer.item_open(open);
      if (open.children > 0) {
        levels.push_back({item.children, 0});  // level is not used after this
      } else {
        consumer.item_close(open);
      }
      continue;
    }
    levels.pop_back();
    if (levels.empty()) return;
    const Level& parent = levels.back();
    consumer.item_close(event(parent.items[parent.next - 1], levels.size() - 1, parent.next == 1));
  }
}

inline SectionEvent section_event(const SectionNode& s, Place place) {
  return SectionEvent{place,
                      s.level,
                      s.number,
                      s.title,
                      s.node_id,
                      s.children.size(),
                      s.source ? std::optional<std::uint64_t>(s.source->line) : std::nullopt,
                      s.semantic_type ? &*s.semantic_type : nullptr,
                      s.render_hints ? &*s.render_hints : nullptr};
}

}  // namespace detail

// The flat form's sections, each holding its paragraphs and lists, with the ids the tree made
// from it would hold.
template <class Consumer>
void walk(const FlatDocument& flat, Consumer& consumer) {
  std::size_t block_at = 0;
  std::size_t item_at = 0;
  for (std::size_t k = 0; k < flat.sections.size(); ++k) {
    const FlatSection& s = flat.sections[k];
    const std::string section_id = section_node_id(s.number);
    const SectionEvent section{{0, k == 0},           s.level, s.number, s.title, section_id, s.blocks_end - block_at,
                               std::optional(s.line), nullptr, nullptr};
    consumer.section_open(section);
    if constexpr (Consumer::kTopSectionsOnly) {
      consumer.section_close(section);
      continue;
    } else if constexpr (Consumer::kReadsBlockIds) {
      FlatSectionIds ids(s.number);
      detail::walk_flat_blocks(flat, s, block_at, item_at, &ids, consumer);
    } else {
      detail::walk_flat_blocks(flat, s, block_at, item_at, nullptr, consumer);
    }
    consumer.section_close(section);
  }
}

// A tree's blocks through any depth of nesting.
template <class Consumer>
void walk(std::span<const Node> blocks, Consumer& consumer) {
  struct Level {
    std::span<const Node> blocks;
    std::size_t next;
    const Node* owner;  // the section or admonition holding the blocks; null at the top
  };
  std::vector<Level> levels{{blocks, 0, nullptr}};
  while (!levels.empty()) {
    Level& level = levels.back();
    const std::size_t depth = levels.size() - 1;
    if (level.next == level.blocks.size()) {
      const Node* owner = level.owner;
      levels.pop_back();
      if (owner == nullptr) continue;
      const Level& parent = levels.back();
      const Place place{levels.size() - 1, parent.next == 1};
      if (const auto* section = owner->get_if<SectionNode>()) {
        consumer.section_close(detail::section_event(*section, place));
      } else {
        consumer.admonition_close(AdmonitionEvent{place, owner->as<AdmonitionNode>()});
      }
      continue;
    }
    const Node& node = level.blocks[level.next];
    const Place place{depth, level.next++ == 0};
    if (const auto* section = node.get_if<SectionNode>()) {
      const SectionEvent event = detail::section_event(*section, place);
      consumer.section_open(event);
      if (section->children.empty() || Consumer::kTopSectionsOnly) {
        consumer.section_close(event);
      } else {
        levels.push_back({section->children, 0, &node});  // level is not used after this
      }
    } else if constexpr (Consumer::kTopSectionsOnly) {
      continue;
    } else if (const auto* admonition = node.get_if<AdmonitionNode>()) {
      const AdmonitionEvent event{place, *admonition};
      consumer.admonition_open(event);
      if (admonition->children.empty()) {
        consumer.admonition_close(event);
      } else {
        levels.push_back({admonition->children, 0, &node});
      }
    } else if (const auto* paragraph = node.get_if<ParagraphNode>()) {
      consumer.paragraph(ParagraphEvent{place, paragraph->text, paragraph->node_id});
    } else if (const auto* bullets = node.get_if<BulletListNode>()) {
      const ListEvent list{place, ListKind::kBullet, bullets->node_id, bullets->items.size()};
      consumer.list_open(list);
      detail::walk_tree_items(bullets->items, consumer);
      consumer.list_close(list);
    } else if (const auto* ordered = node.get_if<OrderedListNode>()) {
      const ListEvent list{place, ListKind::kOrdered, ordered->node_id, ordered->items.size()};
      consumer.list_open(list);
      detail::walk_tree_items(ordered->items, consumer);
      consumer.list_close(list);
    } else if (const auto* item = node.get_if<ListItemNode>()) {
      const ListEvent list{place, ListKind::kLoneItem, item->node_id, 1};
      consumer.list_open(list);
      detail::walk_tree_items(std::span(item, 1), consumer);
      consumer.list_close(list);
    } else if (const auto* cover = node.get_if<CoverNode>()) {
      consumer.cover(LeafEvent<CoverNode>{place, *cover});
    } else if (const auto* figure = node.get_if<FigureNode>()) {
      consumer.figure(LeafEvent<FigureNode>{place, *figure});
    } else if (const auto* code = node.get_if<CodeBlockNode>()) {
      consumer.code_block(LeafEvent<CodeBlockNode>{place, *code});
    } else if (const auto* table = node.get_if<TableNode>()) {
      consumer.table(LeafEvent<TableNode>{place, *table});
    }
  }
}

}  // namespace scrivlet::document

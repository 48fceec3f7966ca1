#include "parser/flat_document.hpp"

#include <cassert>
#include <optional>
#include <span>
#include <string>

#include "document/json_output.hpp"
#include "document/json_writer.hpp"
#include "document/node_ids.hpp"

namespace scrivlet::parser {
namespace {

using document::ListItemNode;
using document::NumberedIds;
using Kind = FlatBlock::Kind;

// The ids of one section and of the blocks and items it holds: the section's from its number
// without trailing full stops, the others from the number as written and the count of their
// kind before them in the section, where lists of both kinds count together. The id heads of
// each kind are made when the section first holds one (most hold one kind of list).
class SectionIds {
 public:
  explicit SectionIds(std::string_view raw_number) : raw_number_(raw_number) {}

  std::string section() const { return document::section_node_id(raw_number_); }

  // The next block's id; a list's also sets items() to the ids of its items.
  std::string next(Kind kind) {
    switch (kind) {
      case Kind::kParagraph:
        return heads(paragraphs_, "p")(paragraph_count_++);
      case Kind::kBulletList:
        return next_list(bullet_lists_, "bl", 'b');
      case Kind::kOrderedList:
        return next_list(ordered_lists_, "ol", 'o');
    }
    return {};
  }

  // The ids of the last list's items, by their place in the list (all levels counted).
  const NumberedIds& items() const {
    assert(items_);
    return *items_;
  }

 private:
  const NumberedIds& heads(std::optional<NumberedIds>& kind, std::string_view prefix) {
    if (!kind) kind.emplace(prefix, std::initializer_list<std::string_view>{raw_number_});
    return *kind;
  }

  // Appended rather than prefixed: g++ 12 takes a string put after a literal for a copy that
  // may overlap itself and warns (-Wrestrict) in optimised builds.
  std::string next_list(std::optional<NumberedIds>& kind, std::string_view prefix, char item_kind) {
    std::string list_part(1, item_kind);
    list_part += std::to_string(list_count_);
    items_.emplace("li", std::initializer_list<std::string_view>{raw_number_, list_part});
    return heads(kind, prefix)(list_count_++);
  }

  std::string_view raw_number_;
  std::optional<NumberedIds> paragraphs_;
  std::optional<NumberedIds> bullet_lists_;
  std::optional<NumberedIds> ordered_lists_;
  std::optional<NumberedIds> items_;
  std::uint64_t paragraph_count_ = 0;
  std::uint64_t list_count_ = 0;
};

// Walks the flat form in order: for each section begin(section, ids, number of blocks), then
// block(block, id, its items, ids) for each of its blocks, then end(section, ids, number of
// blocks).
template <class Begin, class Block, class End>
void walk(const FlatDocument& flat, Begin&& begin, Block&& block, End&& end) {
  std::size_t block_at = 0;
  std::size_t item_at = 0;
  for (const FlatSection& s : flat.sections) {
    SectionIds ids(s.number);
    const std::size_t blocks = s.blocks_end - block_at;
    begin(s, ids, blocks);
    for (; block_at < s.blocks_end; ++block_at) {
      const FlatBlock& b = flat.blocks[block_at];
      const std::span<const FlatItem> items(flat.items.data() + item_at, b.items_end - item_at);
      item_at = b.items_end;
      std::string id = ids.next(b.kind);
      block(b, std::move(id), items, ids);
    }
    end(s, ids, blocks);
  }
}

// The items of one level from at on, with their nested items; at ends past them.
std::vector<ListItemNode> nested_items(std::span<const FlatItem> items, std::size_t& at, std::uint8_t level,
                                       const NumberedIds& ids) {
  // The items of this level, counted first so that their list is made once.
  std::size_t siblings = 0;
  for (std::size_t k = at; k < items.size() && items[k].level >= level; ++k) siblings += items[k].level == level;
  std::vector<ListItemNode> out;
  out.reserve(siblings);
  while (at < items.size() && items[at].level == level) {
    ListItemNode node{std::string(items[at].text), {}, ids(at)};
    ++at;
    if (at < items.size() && items[at].level > level) node.children = nested_items(items, at, level + 1, ids);
    out.push_back(std::move(node));
  }
  return out;
}

// A list's items as a tree; an ordered list's are all at the top level.
std::vector<ListItemNode> item_tree(std::span<const FlatItem> items, const NumberedIds& ids) {
  std::size_t at = 0;
  return nested_items(items, at, 0, ids);
}

// The "children" of the flat form's document, as the tree writer writes a parsed tree's:
// sections at depth 2, their blocks at depth 4, items from depth 6 on.
class FlatChildren final : public document::ChildrenJson {
 public:
  explicit FlatChildren(const FlatDocument& flat) : flat_(flat) {}
  void write(document::json::Stream& out) const override { Writer(out).children(flat_); }

 private:
  template <class Out>
  class Writer : document::json::PrettyLines<Out> {
    using Lines = document::json::PrettyLines<Out>;
    using Lines::close;
    using Lines::member;
    using Lines::out_;
    using Lines::text_member;

   public:
    explicit Writer(Out& out) : Lines(out) {}

    // Written for any flat form, as the tree writer is for any tree, though a parsed text
    // has at least one section and a list at least one item.
    void children(const FlatDocument& flat) {
      if (flat.sections.empty()) return out_.literal("[]");
      out_.put('[');
      std::size_t written = 0;  // blocks of the section so far
      walk(
          flat,
          [&](const FlatSection& section, const SectionIds&, std::size_t blocks) {
            section_head(section, &section == &flat.sections.front());
            if (blocks == 0) {
              out_.literal("[]");
            } else {
              out_.put('[');
            }
            written = 0;
          },
          [&](const FlatBlock& block, const std::string& id, std::span<const FlatItem> items, const SectionIds& ids) {
            out_.line_break(written++ > 0, 4);
            write_block(block, id, items, ids);
          },
          [&](const FlatSection& section, const SectionIds& ids, std::size_t blocks) {
            if (blocks > 0) close(3, ']');
            section_tail(section, ids.section());
          });
      close(1, ']');
    }

   private:
    void section_head(const FlatSection& section, bool first) {
      out_.line_break(!first, 2);
      out_.put('{');
      member(false, 3, R"("type": "section")");
      text_member(true, 3, R"("number": )", section.number);
      text_member(true, 3, R"("title": )", section.title);
      member(true, 3, R"("level": )");
      out_.number(std::uint64_t{section.level});
      member(true, 3, R"("children": )");
    }

    void section_tail(const FlatSection& section, std::string_view id) {
      text_member(true, 3, R"("node_id": )", id);
      member(true, 3, R"("source": )");
      out_.put('{');
      member(false, 4, R"("line": )");
      out_.number(section.line);
      close(3, '}');
      close(2, '}');
    }

    void write_block(const FlatBlock& block, std::string_view id, std::span<const FlatItem> items, const SectionIds& ids) {
      out_.put('{');
      switch (block.kind) {
        case Kind::kParagraph:
          member(false, 5, R"("type": "paragraph")");
          text_member(true, 5, R"("text": )", block.text);
          break;
        case Kind::kBulletList:
          member(false, 5, R"("type": "bullet_list")");
          list_items(items, ids.items());
          break;
        case Kind::kOrderedList:
          member(false, 5, R"("type": "ordered_list")");
          list_items(items, ids.items());
          break;
      }
      text_member(true, 5, R"("node_id": )", id);
      close(4, '}');
    }

    // A list's "items" at depth 5: the items of level k stand at depth 6 + 2k, and an item
    // with nested items is left open while they are written.
    void list_items(std::span<const FlatItem> items, const NumberedIds& ids) {
      member(true, 5, R"("items": )");
      if (items.empty()) return out_.literal("[]");
      out_.put('[');
      for (std::size_t at = 0; at < items.size(); ++at) {
        const int level = items[at].level;
        const int depth = 6 + 2 * level;
        out_.line_break(at > 0 && items[at - 1].level >= level, depth);
        out_.put('{');
        text_member(false, depth + 1, R"("text": )", items[at].text);
        const int next_level = at + 1 < items.size() ? items[at + 1].level : 0;
        if (next_level > level) {
          member(true, depth + 1, R"("children": )");
          out_.put('[');
          open_items_[level] = at;
          continue;
        }
        item_end(ids(at), depth);
        for (int closing = level; closing > next_level; --closing) {
          close(5 + 2 * closing, ']');
          item_end(ids(open_items_[closing - 1]), 4 + 2 * closing);
        }
      }
      close(5, ']');
    }

    void item_end(std::string_view id, int depth) {
      text_member(true, depth + 1, R"("node_id": )", id);
      close(depth, '}');
    }

    // The open item of levels 0 and 1, by its place in the list (one at level 2 holds none).
    std::size_t open_items_[2] = {};
  };

  const FlatDocument& flat_;
};

}  // namespace

document::Document to_document(const FlatDocument& flat) {
  document::Document document = flat.head;
  document.children.reserve(flat.sections.size());
  document::SectionNode* section = nullptr;
  walk(
      flat,
      [&](const FlatSection& s, const SectionIds& ids, std::size_t blocks) {
        document::SectionNode node;
        node.number = std::string(s.number);
        node.title = std::string(s.title);
        node.level = s.level;
        node.children.reserve(blocks);
        node.node_id = ids.section();
        node.source = document::SourceInfo{s.line};
        document.children.emplace_back(std::move(node));
        section = &document.children.back().as<document::SectionNode>();
      },
      [&](const FlatBlock& b, std::string id, std::span<const FlatItem> items, const SectionIds& ids) {
        switch (b.kind) {
          case Kind::kParagraph:
            section->children.emplace_back(document::ParagraphNode{std::string(b.text), std::move(id)});
            return;
          case Kind::kBulletList:
            section->children.emplace_back(document::BulletListNode{item_tree(items, ids.items()), std::move(id)});
            return;
          case Kind::kOrderedList:
            section->children.emplace_back(document::OrderedListNode{item_tree(items, ids.items()), std::move(id)});
            return;
        }
      },
      [](const FlatSection&, const SectionIds&, std::size_t) {});
  return document;
}

void write_pretty_json(const FlatDocument& flat, Sink& sink, std::size_t part) {
  document::write_pretty_json(flat.head, FlatChildren(flat), sink, part);
}

}  // namespace scrivlet::parser

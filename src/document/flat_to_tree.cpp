#include "document/flat_to_tree.hpp"

#include <vector>

#include "document/walk.hpp"

namespace scrivlet::document {
namespace {

// Builds the tree a walk stands for: sections, paragraphs and lists with their items, as the
// flat form holds them.
class TreeBuilder : public Events {
 public:
  explicit TreeBuilder(Document& document) : top_(document.children) {}

  void section_open(const SectionEvent& e) {
    SectionNode node;
    node.number = std::string(e.number);
    node.title = std::string(e.title);
    node.level = e.level;
    node.children.reserve(e.blocks);
    node.node_id = std::string(e.node_id);
    if (e.source_line) node.source = SourceInfo{*e.source_line};
    top_.emplace_back(std::move(node));
    blocks_ = &top_.back().as<SectionNode>().children;
  }
  void section_close(const SectionEvent&) { blocks_ = &top_; }

  void paragraph(const ParagraphEvent& e) {
    blocks_->emplace_back(ParagraphNode{std::string(e.text), std::string(e.node_id)});
  }

  void list_open(const ListEvent& e) {
    if (e.kind == ListKind::kBullet) {
      blocks_->emplace_back(BulletListNode{{}, std::string(e.node_id)});
      items_.assign(1, &blocks_->back().as<BulletListNode>().items);
    } else {
      blocks_->emplace_back(OrderedListNode{{}, std::string(e.node_id)});
      items_.assign(1, &blocks_->back().as<OrderedListNode>().items);
    }
    items_.back()->reserve(e.items);
  }
  // An item goes into the list of its level; one with children opens the list of the next.
  void item_open(const ItemEvent& e) {
    std::vector<ListItemNode>& siblings = *items_[e.place.depth];
    siblings.push_back(ListItemNode{std::string(e.text), {}, std::string(e.node_id)});
    if (e.children > 0) {
      items_.resize(e.place.depth + 1);
      items_.push_back(&siblings.back().children);
      items_.back()->reserve(e.children);
    }
  }

 private:
  std::vector<Node>& top_;
  std::vector<Node>* blocks_ = &top_;
  std::vector<std::vector<ListItemNode>*> items_;  // the open item lists, by level
};

}  // namespace

Document to_document(const FlatDocument& flat) {
  Document document = flat.head;
  document.children.reserve(flat.sections.size());
  TreeBuilder builder(document);
  walk(flat, builder);
  return document;
}

}  // namespace scrivlet::document

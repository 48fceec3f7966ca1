/*
 * Checks the document tree's value behaviour. Copies of Node and Document are deep, and equality
 * compares every field at every level. Each kind serialises with its JSON type tag, and records
 * keep their fields through heavy making and freeing. Copying, comparing, moving, assigning and
 * destroying all work on a nesting 100,000 levels deep, built by deep_document.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/document.hpp"
#include "document/json_writer.hpp"
#include "test_support.hpp"

namespace scrivlet::document {
namespace {

using testing::deep_document;
using testing::innermost;
using testing::on_small_stack;

TEST(DocumentTree, CopiesAreDeepAndIndependent) {
  Document a;
  SectionNode s;
  s.children.push_back(ParagraphNode{"x", "p"});
  a.children.push_back(s);
  Document b = a;
  // Changing the copy's nested paragraph must leave the original's text alone and make the two
  // unequal.
  b.children[0].as<SectionNode>().children[0].as<ParagraphNode>().text = "y";
  EXPECT_EQ(a.children[0].as<SectionNode>().children[0].as<ParagraphNode>().text, "x");
  EXPECT_FALSE(a == b);
}

TEST(DocumentTree, KindsCarryTheirJsonTypeTags) {
  const std::pair<Node, const char*> cases[] = {
      {SectionNode{}, "section"},
      {ParagraphNode{}, "paragraph"},
      {BulletListNode{}, "bullet_list"},
      {OrderedListNode{}, "ordered_list"},
      {ListItemNode{}, "list_item"},
      {CoverNode{}, "cover"},
      {FigureNode{}, "figure"},
      {CodeBlockNode{}, "code_block"},
      {TableNode{}, "table"},
      {AdmonitionNode{}, "admonition"},
  };
  for (const auto& [node, name] : cases) {
    Document document;
    // Only sections are placed at the document's top level; any other kind is wrapped in one.
    if (node.is<SectionNode>()) {
      document.children.push_back(node);
    } else {
      SectionNode section;
      section.children.push_back(node);
      document.children.push_back(std::move(section));
    }
    EXPECT_NE(document_to_pretty_json(document).find("\"type\": \"" + std::string(name) + "\""), std::string::npos)
        << name;
  }
}

// Records of every kind made, freed every other one and made again, in numbers that fill many
// blocks of the records' pool: each keeps its own fields, so no two records share room.
TEST(DocumentTree, RecordsMadeAndFreedInTurnKeepTheirFields) {
  const auto make = [](int k) -> Node {
    // Ids differ in length as well as text, with k % 40 extra letters, so records of one kind hold
    // strings of varied sizes; k % 5 picks the kind.
    const std::string id = "n" + std::to_string(k) + std::string(static_cast<std::size_t>(k % 40), 'x');
    switch (k % 5) {
      case 0: return SectionNode{id, id, 1, {ParagraphNode{id, id}}, id, SourceInfo{1}, id, RenderHints{{id, id}}};
      case 1: return ParagraphNode{id, id};
      case 2: return FigureNode{id, id, id, id, RenderHints{{id, k}}, id};
      case 3: return BulletListNode{{ListItemNode{id, {ListItemNode{id, {}, id}}, id}}, id};
      default: return AdmonitionNode{id, {ParagraphNode{id, id}}, std::nullopt, id};
    }
  };
  std::vector<Node> nodes;
  for (int k = 0; k < 20'000; ++k) nodes.push_back(make(k));
  // Overwriting the even entries frees their records while the odd ones stay. For example, entry 4
  // held make(4), an admonition, and now holds make(5), a section.
  for (std::size_t k = 0; k < nodes.size(); k += 2) nodes[k] = make(static_cast<int>(k) + 1);
  std::vector<Node> again;
  // This second batch is made after those frees and can reuse their room, so it is checked
  // alongside the first.
  for (int k = 0; k < 20'000; ++k) again.push_back(make(k));
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    ASSERT_TRUE(nodes[k] == make(static_cast<int>(k % 2 == 0 ? k + 1 : k))) << k;
    ASSERT_TRUE(again[k] == make(static_cast<int>(k))) << k;
  }
}

// Each field of a section or an admonition, and each block at any level, takes part in a
// comparison; a copy is equal to its original until one of them changes.
TEST(DocumentTree, ComparisonSeesEveryFieldAndLevel) {
  AdmonitionNode note = testing::note("a", "note", {testing::paragraph("x")});
  note.render_hints = RenderHints{{"title", "Hi"}};
  SectionNode section = testing::section("1", "T", 1, "sec-1", {std::move(note)});
  section.source = SourceInfo{6};
  const Node original(section);
  // Each change touches exactly one field, or one level, of the tree built above.
  const std::function<void(Node&)> changes[] = {
      [](Node& n) { n.as<SectionNode>().number = "1."; },
      [](Node& n) { n.as<SectionNode>().title = "U"; },
      [](Node& n) { n.as<SectionNode>().level = 2; },
      [](Node& n) { n.as<SectionNode>().node_id = "sec-2"; },
      [](Node& n) { n.as<SectionNode>().source.reset(); },
      [](Node& n) { n.as<SectionNode>().semantic_type = ""; },
      [](Node& n) { n.as<SectionNode>().render_hints = RenderHints{}; },
      [](Node& n) { n.as<SectionNode>().children.clear(); },
      [](Node& n) { n.as<SectionNode>().children[0].as<AdmonitionNode>().level = "tip"; },
      [](Node& n) { n.as<SectionNode>().children[0].as<AdmonitionNode>().render_hints.reset(); },
      [](Node& n) { n.as<SectionNode>().children[0].as<AdmonitionNode>().node_id = "b"; },
      [](Node& n) { n.as<SectionNode>().children[0].as<AdmonitionNode>().children.push_back(ParagraphNode{}); },
      [](Node& n) { n.as<SectionNode>().children[0].as<AdmonitionNode>().children[0] = AdmonitionNode{}; },
      [](Node& n) { n.as<SectionNode>().children[0].as<AdmonitionNode>().children[0].as<ParagraphNode>().text = ""; },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    Node changed = original;
    // A fresh copy must equal the original first, so any difference afterwards comes from this
    // change alone.
    EXPECT_TRUE(changed == original) << i;
    changes[i](changed);
    // Both directions are checked, so neither side of the comparison may skip a field.
    EXPECT_FALSE(changed == original) << i;
    EXPECT_FALSE(original == changed) << i;
  }
}

// Built, copied, compared and destroyed on the ordinary main-thread stack, which a walk
// that recursed once per level would overflow long before 100,000 levels.
TEST(DocumentTree, HundredThousandNestedAdmonitions) {
  constexpr std::size_t depth = 100'000;
  Document original = deep_document(depth);
  {
    Document copy = original;
    EXPECT_TRUE(copy == original);
    EXPECT_EQ(innermost(copy).text, "bottom");
    innermost(copy).text = "changed";
    EXPECT_EQ(innermost(original).text, "bottom");
    EXPECT_FALSE(copy == original);
  }
  Document moved = std::move(original);
  // Copying the section by itself copies its whole nested chain.
  Node section = moved.children[0];
  EXPECT_TRUE(section == moved.children[0]);
  // Clearing the children destroys the moved tree of 100,000 levels.
  moved.children.clear();
  Document assigned = deep_document(3);
  // Assigning over a document replaces, and so destroys, its three-level tree.
  assigned = deep_document(depth);
  EXPECT_EQ(innermost(assigned).text, "bottom");
}

}  // namespace
}  // namespace scrivlet::document

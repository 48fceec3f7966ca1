/*
 * Tests how sections are looked up by number and how new blocks are placed or wrapped in them.
 * Each test builds a section tree, opens it through `Sections` and `OpenSection` the way the merge
 * does, and runs `insert_by_target` or `reclassify_range` on it. It then checks three things: the
 * children's ids, the error message, and the warnings written to the sink. `OneSection` keeps the
 * nodes, the section's number, the open sections and the warnings together. Its `children()`
 * closes the sections before it reads the tree. Strict runs expect an error and an unchanged tree.
 * Lenient runs expect a warning, with the content usually appended.
 */
#include <gtest/gtest.h>

#include "inject/placement.hpp"
#include "test_support.hpp"

namespace scrivlet::inject {

using namespace scrivlet::document;
namespace {

using namespace testing;
using document::SectionNode;

// p0 bl0 p1 ol0 nA(note "Note") nB(level "info") p2 nC(level "NOTE")
document::Node mixed_section() {
  // Child indexes are p0=0, bl0=1, p1=2, ol0=3, nA=4, nB=5, p2=6, nC=7, so there are 8 blocks. The
  // three paragraphs are #0 to #2 (p0, p1, p2). The two lists are #0 and #1 (bl0, ol0). Only nA
  // and nC count as notes (#0 and #1), because nB has level "info".
  return section("2.", {paragraph("text", "p0"), bullet_list("bl0"), paragraph("text", "p1"), ordered_list("ol0"),
                        note("nA", "Note"), note("nB", "info"), paragraph("text", "p2"), note("nC", "NOTE")});
}

// One section opened as the merge opens it, with the warnings it writes.
struct OneSection {
  // Members are built in declaration order, and this list relies on it. `nodes` must hold the
  // section before `number` views that section's own number text. `sections` is built last, with
  // that number as its only target.
  explicit OneSection(document::Node node)
      : nodes(one(std::move(node))), number(nodes[0].as<SectionNode>().number), sections(nodes, {&number, 1}) {}
  // A braced initializer list would copy the node. Pushing it moves the node into the vector
  // instead.
  static std::vector<document::Node> one(document::Node node) {
    std::vector<document::Node> nodes;
    nodes.push_back(std::move(node));
    return nodes;
  }
  // The only target is the section's own number, and that section is in `nodes`, so the result of
  // `find` is dereferenced without a check.
  OpenSection& open() { return *sections.find(number); }
  // In lenient mode the sink appends each warning to `warnings.text`, as "WARN: message" followed
  // by a newline, as the expected texts below show.
  Diagnostics diagnostics(bool strict) { return Diagnostics(strict, warnings.sink()); }
  // The children once the section is given back.
  std::string children() {
    // The tree is read only after `close`, here and in the lookup test below.
    sections.close();
    return ids(nodes[0].as<SectionNode>().children);
  }

  // Declaration order is construction order. `number` and `sections` both depend on `nodes` being
  // built first.
  std::vector<document::Node> nodes;
  std::string_view number;  // in the section's own record, which stays put
  Sections sections;
  Warnings warnings;
};

struct Outcome {
  std::string ids;
  std::string error;
  std::string warnings;
};

// Inserts a paragraph with id NEW. An ok status yields an empty error string, so every case
// compares ids, error and warnings as three plain strings.
Outcome place(document::Node s, const TargetSpec& target, bool strict) {
  OneSection one(std::move(s));
  auto st = insert_by_target(one.open(), paragraph("text", "NEW"), target, one.diagnostics(strict));
  return {one.children(), st.ok() ? "" : st.error().message(), one.warnings.text};
}

// The section a walk over the tree as it stands finds: depth first, through sections only.
const SectionNode* walk_find(const std::vector<document::Node>& nodes, std::string_view target) {
  // Strips every trailing full stop, so "2.3.." and "2.3." both become "2.3", and "4." becomes
  // "4". Any other difference, such as a space or a leading zero, still keeps two numbers apart.
  const auto bare = [](std::string_view s) {
    while (!s.empty() && s.back() == '.') s.remove_suffix(1);
    return s;
  };
  // A section is checked before its children, and its children before its later siblings.
  // Non-section nodes are neither matched nor entered. In {1, 5{5.1}, 5.1}, target "5.1" therefore
  // finds the 5.1 nested in 5.
  for (const auto& node : nodes) {
    const auto* s = node.get_if<SectionNode>();
    if (!s) continue;
    if (bare(s->number) == bare(target)) return s;
    if (const SectionNode* inner = walk_find(s->children, target)) return inner;
  }
  return nullptr;
}

// Trailing stops are ignored on both the target and the section number. Everything else must match
// exactly. A paragraph whose id is "stray" is not a section, so "stray" finds nothing.
TEST(SectionLookup, TrailingStopsAndExactText) {
  std::vector<document::Node> nodes = {paragraph("text", "stray"), section("1", {}), section("2.3", {}),
                                       section("4.", {}), section("5", {section("5.1", {})})};
  const std::string_view targets[] = {"2.3.", "2.3..", "4", "4.", "2.3 ", "02.3", "5", "5.1", "", "stray"};
  Sections sections(nodes, targets);
  const auto found = [&](std::string_view target) -> std::string {
    OpenSection* s = sections.find(target);
    return s ? s->section.node_id : "none";
  };
  EXPECT_EQ(found("2.3."), "sec-2.3");
  EXPECT_EQ(found("2.3.."), "sec-2.3");
  EXPECT_EQ(found("4"), "sec-4.");
  EXPECT_EQ(found("4."), "sec-4.");
  EXPECT_EQ(found("2.3 "), "none");
  EXPECT_EQ(found("02.3"), "none");
  EXPECT_EQ(found("5"), "sec-5");
  EXPECT_EQ(found("5.1"), "sec-5.1");  // sections are searched depth first, also once "5" is open
  EXPECT_EQ(found(""), "none");
  EXPECT_EQ(found("stray"), "none");
}

// Each result is compared as node_id plus number. That way, when "2.3." and "2.3" both exist, the
// test shows which of the two `find` picked, and not just that it found one.
TEST(SectionLookup, AgreesWithAWalk) {
  // A flat tree with a number written twice, and trees with sections inside sections.
  const std::vector<std::vector<document::Node>> trees = {
      {paragraph("text", "stray"), section("1", {}), section("2.3.", {}), section("2.3", {}),
       section("4", {paragraph("text", "p")})},
      {section("1", {}), section("5", {section("5.1", {})}), section("5.1", {})},
      {section("5", {paragraph("text", "p"), section("5.1", {section("1", {})})}), section("1", {}),
       section("5.1.", {})},
  };
  for (const auto& tree : trees) {
    // `Sections` gets a copy of the tree, while `walk_find` reads the original as given.
    std::vector<document::Node> nodes = tree;
    const std::string_view targets[] = {"1",    "1.", "2.3", "2.3..", "4",    "5.1",
                                        "5.1.", "5",  "",    "stray", "02.3", "2.3 "};
    Sections sections(nodes, targets);
    for (const std::string_view target : targets) {
      const SectionNode* expected = walk_find(tree, target);
      const OpenSection* found = sections.find(target);
      EXPECT_EQ(found ? found->section.node_id + found->section.number : "none",
                expected ? expected->node_id + expected->number : "none")
          << target;
    }
  }
}

// A target in section "2" with the selectors set sets.
template <class Set>
TargetSpec t(Set set) {
  // Section "2" finds the mixed section, whose number is "2.", through the trailing-stop rule.
  TargetSpec target;
  target.section = "2";
  set(target);
  return target;
}

// The combined cases show this precedence: prepend beats after_list, after_block beats
// before_paragraph, and after_paragraph beats after_list. Worked examples: after_block 7 is nC, so
// NEW goes last. before_paragraph 1 is p1, at index 2. after_list 1 is ol0, since ordered lists
// count too. after_note 1 skips nB and lands on nC.
TEST(Placement, SelectorsAndTheirPrecedence) {
  struct Case {
    const char* name;
    TargetSpec target;
    const char* expected;
  };
  const Case cases[] = {
      {"none", t([](TargetSpec&) {}), "p0 bl0 p1 ol0 nA[] nB[] p2 nC[] NEW"},
      {"prepend", t([](TargetSpec& x) { x.set_prepend(true); }), "NEW p0 bl0 p1 ol0 nA[] nB[] p2 nC[]"},
      {"prepend wins over after_list", t([](TargetSpec& x) {
         x.set_prepend(true);
         x.set_position(Position::AfterList, 0);
       }),
       "NEW p0 bl0 p1 ol0 nA[] nB[] p2 nC[]"},
      {"after_block 0", t([](TargetSpec& x) { x.set_position(Position::AfterBlock, 0); }),
       "p0 NEW bl0 p1 ol0 nA[] nB[] p2 nC[]"},
      {"after_block last", t([](TargetSpec& x) { x.set_position(Position::AfterBlock, 7); }),
       "p0 bl0 p1 ol0 nA[] nB[] p2 nC[] NEW"},
      {"after_block wins over before_paragraph", t([](TargetSpec& x) {
         x.set_position(Position::AfterBlock, 1);
         x.set_position(Position::BeforeParagraph, 0);
       }),
       "p0 bl0 NEW p1 ol0 nA[] nB[] p2 nC[]"},
      {"before_paragraph 1", t([](TargetSpec& x) { x.set_position(Position::BeforeParagraph, 1); }),
       "p0 bl0 NEW p1 ol0 nA[] nB[] p2 nC[]"},
      {"after_paragraph 2", t([](TargetSpec& x) { x.set_position(Position::AfterParagraph, 2); }),
       "p0 bl0 p1 ol0 nA[] nB[] p2 NEW nC[]"},
      {"after_paragraph wins over after_list", t([](TargetSpec& x) {
         x.set_position(Position::AfterParagraph, 0);
         x.set_position(Position::AfterList, 0);
       }),
       "p0 NEW bl0 p1 ol0 nA[] nB[] p2 nC[]"},
      {"after_list counts both kinds", t([](TargetSpec& x) { x.set_position(Position::AfterList, 1); }),
       "p0 bl0 p1 ol0 NEW nA[] nB[] p2 nC[]"},
      {"after_note skips other levels", t([](TargetSpec& x) { x.set_position(Position::AfterNote, 1); }),
       "p0 bl0 p1 ol0 nA[] nB[] p2 nC[] NEW"},
      {"after_note 0", t([](TargetSpec& x) { x.set_position(Position::AfterNote, 0); }),
       "p0 bl0 p1 ol0 nA[] NEW nB[] p2 nC[]"},
  };
  for (const auto& c : cases) {
    // A valid target must succeed even in strict mode, with no warning.
    const auto r = place(mixed_section(), c.target, true);
    EXPECT_EQ(r.ids, c.expected) << c.name;
    EXPECT_EQ(r.error, "") << c.name;
    EXPECT_EQ(r.warnings, "") << c.name;
  }
}

// Each selector's index is just past what the mixed section has: 3 paragraphs, 2 lists, 2 notes
// and 8 blocks (after_block takes 0 to 7). before_paragraph beats after_paragraph, because #5 is
// reported even though after_paragraph 0 exists. The maximum 64-bit value is printed in full.
TEST(Placement, NotFoundAndOutOfRange) {
  struct Case {
    const char* name;
    TargetSpec target;
    const char* message;
  };
  const Case cases[] = {
      {"before_paragraph", t([](TargetSpec& x) { x.set_position(Position::BeforeParagraph, 3); }),
       "target paragraph #3 not found in section 2."},
      {"before_paragraph not followed by after_paragraph", t([](TargetSpec& x) {
         x.set_position(Position::BeforeParagraph, 5);
         x.set_position(Position::AfterParagraph, 0);
       }),
       "target paragraph #5 not found in section 2."},
      {"after_paragraph", t([](TargetSpec& x) { x.set_position(Position::AfterParagraph, 3); }),
       "target paragraph #3 not found in section 2."},
      {"after_paragraph not followed by after_list", t([](TargetSpec& x) {
         x.set_position(Position::AfterParagraph, 3);
         x.set_position(Position::AfterList, 0);
       }),
       "target paragraph #3 not found in section 2."},
      {"after_list", t([](TargetSpec& x) { x.set_position(Position::AfterList, 2); }),
       "target list #2 not found in section 2."},
      {"after_note", t([](TargetSpec& x) { x.set_position(Position::AfterNote, 2); }),
       "target note admonition #2 not found in section 2."},
      {"after_block", t([](TargetSpec& x) { x.set_position(Position::AfterBlock, 8); }),
       "after_block=8 is out of range for section '2.' with 8 child blocks"},
      {"after_block max", t([](TargetSpec& x) { x.set_position(Position::AfterBlock, 18446744073709551615u); }),
       "after_block=18446744073709551615 is out of range for section '2.' with 8 child blocks"},
  };
  // The same target is run in both modes. Strict mode discards the new node and reports the error.
  // Lenient mode appends NEW and writes the error as a warning ending in "; appending".
  for (const auto& c : cases) {
    const auto strict = place(mixed_section(), c.target, true);
    EXPECT_EQ(strict.error, c.message) << c.name;
    EXPECT_EQ(strict.ids, "p0 bl0 p1 ol0 nA[] nB[] p2 nC[]") << c.name;  // unchanged, node discarded
    EXPECT_EQ(strict.warnings, "") << c.name;
    const auto lenient = place(mixed_section(), c.target, false);
    EXPECT_EQ(lenient.error, "") << c.name;
    EXPECT_EQ(lenient.ids, "p0 bl0 p1 ol0 nA[] nB[] p2 nC[] NEW") << c.name;
    EXPECT_EQ(lenient.warnings, "WARN: " + std::string(c.message) + "; appending\n") << c.name;
  }
}

// With no selector, a section with no children still takes the new block. after_block 0 needs at
// least one child, so it fails in strict mode and appends with a warning in lenient mode.
TEST(Placement, EmptySection) {
  TargetSpec none;
  const auto empty = [] { return section("3", {}); };
  EXPECT_EQ(place(empty(), none, true).ids, "NEW");
  TargetSpec after0;
  after0.set_position(Position::AfterBlock, 0);
  EXPECT_EQ(place(empty(), after0, true).error, "after_block=0 is out of range for section '3' with 0 child blocks");
  const auto lenient = place(empty(), after0, false);
  EXPECT_EQ(lenient.ids, "NEW");
  EXPECT_EQ(lenient.warnings, "WARN: after_block=0 is out of range for section '3' with 0 child blocks; appending\n");
}

// Only a level of exactly the four letters "note", in any ASCII case, counts as a note. "notes", a
// trailing space and the empty level do not. A nested section is Other, and both list kinds are
// List.
TEST(Placement, NoteIsALevelOfFourLettersInAnyAsciiCase) {
  const std::pair<const char*, BlockKind> cases[] = {
      {"note", BlockKind::Note},   {"NOTE", BlockKind::Note},  {"nOtE", BlockKind::Note}, {"notes", BlockKind::Other},
      {"NOTE ", BlockKind::Other}, {"info", BlockKind::Other}, {"", BlockKind::Other},
  };
  for (const auto& [level, kind] : cases) EXPECT_EQ(block_kind(note("n", level)), kind) << level;
  EXPECT_EQ(block_kind(paragraph("text", "p")), BlockKind::Paragraph);
  EXPECT_EQ(block_kind(bullet_list("b")), BlockKind::List);
  EXPECT_EQ(block_kind(ordered_list("o")), BlockKind::List);
  EXPECT_EQ(block_kind(section("1", {})), BlockKind::Other);
}

// Wraps children start to end, inclusive, in an admonition of type "tip" with index 3. Its id
// comes out as "inj-tip-3", so 1..1 wraps bl0 alone.
Outcome wrap(document::Node s, std::uint64_t start, std::uint64_t end, bool strict) {
  InjectionSpec entry;
  entry.type = "tip";
  OneSection one(std::move(s));
  auto st = reclassify_range(one.sections, one.open(), entry, 3, start, end, one.diagnostics(strict));
  return {one.children(), st.ok() ? "" : st.error().message(), one.warnings.text};
}

TEST(RangeWrapping, WrapsAndKeepsOrder) {
  const std::tuple<std::uint64_t, std::uint64_t, const char*> cases[] = {
      {1, 1, "p0 inj-tip-3[bl0] p1 ol0 nA[] nB[] p2 nC[]"},
      {1, 3, "p0 inj-tip-3[bl0 p1 ol0] nA[] nB[] p2 nC[]"},
      {0, 7, "inj-tip-3[p0 bl0 p1 ol0 nA[] nB[] p2 nC[]]"},
      {6, 7, "p0 bl0 p1 ol0 nA[] nB[] inj-tip-3[p2 nC[]]"},
  };
  for (const auto& [start, end, expected] : cases) {
    const auto r = wrap(mixed_section(), start, end, true);
    EXPECT_EQ(r.ids, expected) << start << ".." << end;
    EXPECT_EQ(r.error, "");
  }
}

// The checks run in this order. First, an empty section, which in lenient mode gives only a
// warning and no error. Second, a reversed range, which is an error in both modes, even when start
// is also past the end (9 > 3). Last, an end past the child count. In lenient mode that end leaves
// the children unwrapped rather than clipping the range.
TEST(RangeWrapping, ChecksInOrder) {
  const auto empty = [] { return section("3.", {}); };
  // An empty section reports that first, whatever the range.
  EXPECT_EQ(wrap(empty(), 3, 1, true).error, "section 3. has no child blocks");
  const auto lenient_empty = wrap(empty(), 3, 1, false);
  EXPECT_EQ(lenient_empty.error, "");
  EXPECT_EQ(lenient_empty.warnings, "WARN: section 3. has no child blocks\n");
  // A reversed range is an error in both modes.
  EXPECT_EQ(wrap(mixed_section(), 2, 1, true).error, "invalid admonition block range: start_block > end_block");
  EXPECT_EQ(wrap(mixed_section(), 2, 1, false).error, "invalid admonition block range: start_block > end_block");
  EXPECT_EQ(wrap(mixed_section(), 9, 3, false).error, "invalid admonition block range: start_block > end_block");
  EXPECT_EQ(wrap(mixed_section(), 2, 8, true).error,
            "admonition block range [2..=8] exceeds section '2.' child count 8");
  const auto lenient = wrap(mixed_section(), 2, 8, false);
  EXPECT_EQ(lenient.ids, "p0 bl0 p1 ol0 nA[] nB[] p2 nC[]");
  EXPECT_EQ(lenient.warnings, "WARN: admonition block range [2..=8] exceeds section '2.' child count 8\n");
}

// A section moved inside an admonition is no longer found. The next match in depth-first order is
// found in its place.
TEST(RangeWrapping, SectionsWrappedAwayAreNotFoundAgain) {
  // 5 holds 5.1, which holds 5.1.1; the top level holds a second 5.1 and a second 5.1.1.
  std::vector<document::Node> nodes = {
      section("5", {section("5.1", {section("5.1.1", {paragraph("text", "x")}), paragraph("text", "y")}),
                    paragraph("text", "z")}),
      section("5.1", {}), section("5.1.1", {})};
  const std::string_view targets[] = {"5", "5.1", "5.1.1"};
  Sections sections(nodes, targets);
  // The strict diagnostics throw every warning away, and each wrap here is expected to succeed.
  const Diagnostics strict(true, [](std::string_view) {});
  InjectionSpec entry;
  entry.type = "note";
  const auto found = [&](std::string_view target) { return &sections.find(target)->section; };
  const SectionNode* inner = found("5.1.1");
  // Before any wrap, depth-first order finds the 5.1.1 nested two levels down, not the top-level
  // one.
  EXPECT_EQ(inner, &nodes[0].as<SectionNode>().children[0].as<SectionNode>().children[0].as<SectionNode>());
  // Wrap 5.1.1 inside 5.1: the top-level 5.1.1 is found from now on, 5.1 still the nested one.
  ASSERT_TRUE(reclassify_range(sections, *sections.find("5.1"), entry, 0, 0, 0, strict).ok());
  EXPECT_EQ(found("5.1.1"), &nodes[2].as<SectionNode>());
  EXPECT_EQ(found("5.1"), &nodes[0].as<SectionNode>().children[0].as<SectionNode>());
  // Wrap 5.1 (with the admonition inside it) inside 5: the top-level 5.1 is found.
  ASSERT_TRUE(reclassify_range(sections, *sections.find("5"), entry, 1, 0, 0, strict).ok());
  EXPECT_EQ(found("5.1"), &nodes[1].as<SectionNode>());
  EXPECT_EQ(found("5.1.1"), &nodes[2].as<SectionNode>());
  // The tree is read only after the sections are given back.
  sections.close();
  EXPECT_EQ(ids(nodes[0].as<SectionNode>().children), "inj-note-1[sec-5.1] z");
  const auto& nested = nodes[0].as<SectionNode>().children[0].as<AdmonitionNode>().children[0].as<SectionNode>();
  EXPECT_EQ(ids(nested.children), "inj-note-0[sec-5.1.1] y");
}

}  // namespace
}  // namespace scrivlet::inject

#include "inject/placement.hpp"

#include <gtest/gtest.h>

#include "injection_fixture.hpp"

namespace scrivlet::inject {

using namespace scrivlet::document;
using namespace scrivlet::yaml;
namespace {

using namespace testing;
using document::SectionNode;

// p0 bl0 p1 ol0 nA(note "Note") nB(level "info") p2 nC(level "NOTE")
SectionNode mixed_section() {
  auto s = section("2.", {paragraph("p0"), bullet_list("bl0"), paragraph("p1"), ordered_list("ol0"),
                          note("nA", "Note"), note("nB", "info"), paragraph("p2"), note("nC", "NOTE")});
  return std::move(s.as<SectionNode>());
}

struct PlaceResult {
  std::string ids;
  std::string error;
  std::string warnings;
};

PlaceResult place(SectionNode s, const TargetSpec& target, bool strict) {
  Warnings w;
  auto st = insert_by_target(s, paragraph("NEW"), target, strict, w.sink());
  return {ids(s.children), st.ok() ? "" : st.error().message(), w.text};
}

TEST(SectionLookup, TrailingStopsAndExactText) {
  std::vector<document::Node> nodes = {paragraph("stray"), section("1", {}), section("2.3", {}), section("4.", {}),
                                     section("5", {section("5.1", {})})};
  const auto found = [&](std::string_view target) -> std::string {
    SectionNode* s = find_section_by_number(nodes, target);
    return s ? s->node_id : "none";
  };
  EXPECT_EQ(found("2.3."), "sec-2.3");
  EXPECT_EQ(found("2.3.."), "sec-2.3");
  EXPECT_EQ(found("4"), "sec-4.");
  EXPECT_EQ(found("4."), "sec-4.");
  EXPECT_EQ(found("2.3 "), "none");
  EXPECT_EQ(found("02.3"), "none");
  EXPECT_EQ(found("5.1"), "sec-5.1");  // sections are searched depth first
  EXPECT_EQ(found(""), "none");
  EXPECT_EQ(found("stray"), "none");
}

TEST(SectionLookup, IndexAgreesWithTheWalk) {
  // A flat tree (indexed) with a number written twice, and a tree with a nested section (walked).
  std::vector<document::Node> flat = {paragraph("stray"), section("1", {}), section("2.3.", {}), section("2.3", {}),
                                    section("4", {paragraph("p")})};
  std::vector<document::Node> nested = {section("1", {}), section("5", {section("5.1", {})}), section("5.1", {})};
  for (auto* nodes : {&flat, &nested}) {
    const SectionIndex index(*nodes);
    for (const char* target : {"1", "1.", "2.3", "2.3..", "4", "5.1", "5.1.", "5", "", "stray", "02.3", "2.3 "}) {
      EXPECT_EQ(index.find(target), find_section_by_number(*nodes, target)) << target;
    }
  }
  EXPECT_EQ(SectionIndex(flat).find("2.3")->node_id, "sec-2.3.");
  EXPECT_EQ(SectionIndex(nested).find("5.1"), &nested[1].as<SectionNode>().children[0].as<SectionNode>());
}

TEST(Placement, SelectorsAndTheirPrecedence) {
  struct Case {
    const char* name;
    TargetSpec target;
    const char* expected;
  };
  const auto t = [](auto set) {
    TargetSpec target;
    target.section = "2";
    set(target);
    return target;
  };
  const Case cases[] = {
      {"none", t([](TargetSpec&) {}), "p0 bl0 p1 ol0 nA[] nB[] p2 nC[] NEW"},
      {"prepend", t([](TargetSpec& x) { x.prepend = true; }), "NEW p0 bl0 p1 ol0 nA[] nB[] p2 nC[]"},
      {"prepend wins over after_list",
       t([](TargetSpec& x) {
         x.prepend = true;
         x.after_list = 0;
       }),
       "NEW p0 bl0 p1 ol0 nA[] nB[] p2 nC[]"},
      {"after_block 0", t([](TargetSpec& x) { x.after_block = 0; }), "p0 NEW bl0 p1 ol0 nA[] nB[] p2 nC[]"},
      {"after_block last", t([](TargetSpec& x) { x.after_block = 7; }), "p0 bl0 p1 ol0 nA[] nB[] p2 nC[] NEW"},
      {"after_block wins over before_paragraph",
       t([](TargetSpec& x) {
         x.after_block = 1;
         x.before_paragraph = 0;
       }),
       "p0 bl0 NEW p1 ol0 nA[] nB[] p2 nC[]"},
      {"before_paragraph 1", t([](TargetSpec& x) { x.before_paragraph = 1; }), "p0 bl0 NEW p1 ol0 nA[] nB[] p2 nC[]"},
      {"after_paragraph 2", t([](TargetSpec& x) { x.after_paragraph = 2; }), "p0 bl0 p1 ol0 nA[] nB[] p2 NEW nC[]"},
      {"after_list counts both kinds", t([](TargetSpec& x) { x.after_list = 1; }),
       "p0 bl0 p1 ol0 NEW nA[] nB[] p2 nC[]"},
      {"after_note skips other levels", t([](TargetSpec& x) { x.after_note = 1; }),
       "p0 bl0 p1 ol0 nA[] nB[] p2 nC[] NEW"},
      {"after_note 0", t([](TargetSpec& x) { x.after_note = 0; }), "p0 bl0 p1 ol0 nA[] NEW nB[] p2 nC[]"},
  };
  for (const auto& c : cases) {
    const auto r = place(mixed_section(), c.target, true);
    EXPECT_EQ(r.ids, c.expected) << c.name;
    EXPECT_EQ(r.error, "") << c.name;
    EXPECT_EQ(r.warnings, "") << c.name;
  }
}

TEST(Placement, NotFoundAndOutOfRange) {
  struct Case {
    const char* name;
    TargetSpec target;
    const char* message;
  };
  const auto t = [](auto set) {
    TargetSpec target;
    target.section = "2";
    set(target);
    return target;
  };
  const Case cases[] = {
      {"before_paragraph", t([](TargetSpec& x) { x.before_paragraph = 3; }), "target paragraph #3 not found in section 2."},
      {"before_paragraph not followed by after_paragraph",
       t([](TargetSpec& x) {
         x.before_paragraph = 5;
         x.after_paragraph = 0;
       }),
       "target paragraph #5 not found in section 2."},
      {"after_paragraph", t([](TargetSpec& x) { x.after_paragraph = 3; }), "target paragraph #3 not found in section 2."},
      {"after_list", t([](TargetSpec& x) { x.after_list = 2; }), "target list #2 not found in section 2."},
      {"after_note", t([](TargetSpec& x) { x.after_note = 2; }), "target note admonition #2 not found in section 2."},
      {"after_block", t([](TargetSpec& x) { x.after_block = 8; }),
       "after_block=8 is out of range for section '2.' with 8 child blocks"},
      {"after_block max", t([](TargetSpec& x) { x.after_block = 18446744073709551615u; }),
       "after_block=18446744073709551615 is out of range for section '2.' with 8 child blocks"},
  };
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

TEST(Placement, EmptySection) {
  TargetSpec none;
  auto empty = [] { return std::move(section("3", {}).as<SectionNode>()); };
  EXPECT_EQ(place(empty(), none, true).ids, "NEW");
  TargetSpec after0;
  after0.after_block = 0;
  EXPECT_EQ(place(empty(), after0, true).error, "after_block=0 is out of range for section '3' with 0 child blocks");
  const auto lenient = place(empty(), after0, false);
  EXPECT_EQ(lenient.ids, "NEW");
  EXPECT_EQ(lenient.warnings, "WARN: after_block=0 is out of range for section '3' with 0 child blocks; appending\n");
}

TEST(NoteLookup, LevelIsNoteInAnyAsciiCase) {
  const std::vector<document::Node> children = {note("a", "notes"), note("b", "nOtE"), paragraph("p"),
                                              note("c", "info"), note("d", "note"), note("e", "NOTE ")};
  EXPECT_EQ(find_nth_note(children, 0), 1u);
  EXPECT_EQ(find_nth_note(children, 1), 4u);
  EXPECT_EQ(find_nth_note(children, 2), std::nullopt);
}

struct RangeResult {
  std::string ids;
  std::string error;
  std::string warnings;
};

RangeResult wrap(SectionNode s, std::uint64_t start, std::uint64_t end, bool strict) {
  InjectionSpec entry;
  entry.type = "tip";
  Warnings w;
  auto st = reclassify_range(s, entry, 3, start, end, strict, w.sink());
  return {ids(s.children), st.ok() ? "" : st.error().message(), w.text};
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

TEST(RangeWrapping, ChecksInOrder) {
  auto empty = [] { return std::move(section("3.", {}).as<SectionNode>()); };
  // An empty section reports that first, whatever the range.
  EXPECT_EQ(wrap(empty(), 3, 1, true).error, "section 3. has no child blocks");
  const auto lenient_empty = wrap(empty(), 3, 1, false);
  EXPECT_EQ(lenient_empty.error, "");
  EXPECT_EQ(lenient_empty.warnings, "WARN: section 3. has no child blocks\n");
  // A reversed range is an error in both modes.
  EXPECT_EQ(wrap(mixed_section(), 2, 1, true).error, "invalid admonition block range: start_block > end_block");
  EXPECT_EQ(wrap(mixed_section(), 2, 1, false).error, "invalid admonition block range: start_block > end_block");
  EXPECT_EQ(wrap(mixed_section(), 9, 3, false).error, "invalid admonition block range: start_block > end_block");
  EXPECT_EQ(wrap(mixed_section(), 2, 8, true).error, "admonition block range [2..=8] exceeds section '2.' child count 8");
  const auto lenient = wrap(mixed_section(), 2, 8, false);
  EXPECT_EQ(lenient.ids, "p0 bl0 p1 ol0 nA[] nB[] p2 nC[]");
  EXPECT_EQ(lenient.warnings, "WARN: admonition block range [2..=8] exceeds section '2.' child count 8\n");
}

}  // namespace
}  // namespace scrivlet::inject

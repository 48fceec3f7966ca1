/*
 * Tests the merge of a sidecar YAML, holding `injections` and `reclassify` lists, into a document
 * tree. Each test checks the resulting JSON or child id sequence, the error chain, and the
 * warnings. Helpers build a base tree: either one empty section, or two sections whose children
 * have fixed ids. They run `merge_basic_ast_and_sidecar_yaml` or `merge_sidecar_entries` and
 * flatten the result. `final_json` yields pretty JSON. `merge` yields per-section ids, the error
 * chain and the collected warnings, and it also checks that the input tree is left unchanged. The
 * tests cover node forms, the order entries apply in, strict and lenient failures, moved versus
 * copied entries, and running time on large inputs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "cli/outputs.hpp"
#include "document/json_writer.hpp"
#include "inject/inject.hpp"
#include "test_support.hpp"

namespace scrivlet::inject {

using namespace scrivlet::document;
namespace {

using namespace testing;

// The whole JSON of a one-section document whose section "1" holds the given nodes, each
// written as JSON at depth 0.
std::string tree_json(const std::vector<std::string>& nodes) {
  // Builds the text of the children array so that it matches the pretty writer's output byte for
  // byte.
  std::string children;
  for (const auto& node : nodes) {
    // The first node follows the opening bracket after a newline only; each later node is preceded
    // by a comma and a newline.
    children += children.empty() ? "\n" : ",\n";
    std::istringstream lines(node);
    std::string line, block;
    while (std::getline(lines, line)) block += (block.empty() ? "" : "\n") + std::string(8, ' ') + line;
    children += block;
  }
  // An empty section prints as `[]` on one line. Otherwise the closing bracket sits at the
  // section's 6-space indent.
  children = nodes.empty() ? "[]" : "[" + children + "\n      ]";
  // Key order and the section's fixed values (number, title, level, node_id, source line) must
  // match what the writer emits for a section built by `one_empty_section`.
  return R"({
  "type": "document",
  "cover": {
    "type": "cover",
    "title": "T"
  },
  "title": "T",
  "children": [
    {
      "type": "section",
      "number": "1",
      "title": "Section 1",
      "level": 1,
      "children": )" +
         children + R"(,
      "node_id": "sec-1",
      "source": {
        "line": 1
      }
    }
  ],
  "node_id": "doc"
})";
}

document::Document one_empty_section() { return document_with({section("1", {})}); }

// The FINAL tree's JSON for a sidecar applied to one empty section "1".
std::string final_json(const std::string& sidecar) {
  // Runs strict merging with a sink that drops warnings. An error becomes comparable text, so a
  // failing case prints its message instead of aborting the test.
  auto r = merge_basic_ast_and_sidecar_yaml(one_empty_section(), sidecar, true, [](std::string_view) {});
  if (!r.ok()) return "ERROR " + r.error().message();
  return document::document_to_pretty_json(*r);
}

// The error as the report shows it: each message of the chain on its own line.
std::string chain(const Error& e) {
  std::string out = e.message();
  // Appends causes from the outermost inward. For example, `failed to apply injection #0 (figure)`
  // is followed by `figure injection requires src`.
  for (const Error* c = e.cause(); c; c = c->cause()) out += "\n" + c->message();
  return out;
}

TEST(MergeNodes, Figure) {
  // `title` is ignored for figures, and `alignment` moves into `render_hints` beside the entry's
  // hints, with members sorted by name. The empty caption stays an empty string. Without an id,
  // node_id is `inj-figure-0`, built from the type and index 0. In the second case an explicit
  // empty id is kept as the empty node_id, and an empty render_hints mapping produces no member.
  EXPECT_EQ(final_json("injections:\n"
                       "  - type: figure\n"
                       "    src: img/a.png\n"
                       "    alt: An A\n"
                       "    caption: ''\n"
                       "    width: 56%\n"
                       "    alignment: center\n"
                       "    title: ignored\n"
                       "    render_hints: {b: 1, a: [x, 2.0, .inf, -3], c: !style {k: v}}\n"
                       "    target: {section: '1'}\n"),
            tree_json({R"({
  "type": "figure",
  "src": "img/a.png",
  "alt": "An A",
  "caption": "",
  "width": "56%",
  "render_hints": {
    "a": [
      "x",
      2.0,
      null,
      -3
    ],
    "alignment": "center",
    "b": 1,
    "c": {
      "!style": {
        "k": "v"
      }
    }
  },
  "node_id": "inj-figure-0"
})"}));
  // Without hints and alignment no render_hints at all, even from an empty mapping.
  EXPECT_EQ(final_json("injections: [{type: figure, src: a.png, render_hints: {}, id: '', target: {section: '1'}}]"),
            tree_json({R"({
  "type": "figure",
  "src": "a.png",
  "node_id": ""
})"}));
}

TEST(MergeNodes, CodeBlockAndParagraph) {
  // The types `code` and `codeblock` both make a `code_block`, and `content` wins over `code`. An
  // empty render_hints mapping is kept on a code block, whereas the paragraph's `{a: 1}` is
  // dropped. Text keeps its spaces. A default id uses the type as written, so the first entry gets
  // `inj-code-0` and the third gets `inj-paragraph-2`.
  EXPECT_EQ(final_json("injections:\n"
                       "  - {type: code, content: \"fn main() {}\\n\", code: other, language: rust, caption: C,\n"
                       "     render_hints: {}, target: {section: '1'}}\n"
                       "  - {type: codeblock, code: '  x = 1  ', id: c1, target: {section: '1'}}\n"
                       "  - {type: paragraph, text: ' Hello ', render_hints: {a: 1}, target: {section: '1'}}\n"),
            tree_json({R"({
  "type": "code_block",
  "language": "rust",
  "content": "fn main() {}\n",
  "caption": "C",
  "render_hints": {},
  "node_id": "inj-code-0"
})",
                       R"({
  "type": "code_block",
  "content": "  x = 1  ",
  "node_id": "c1"
})",
                       R"({
  "type": "paragraph",
  "text": " Hello ",
  "node_id": "inj-paragraph-2"
})"}));
}

TEST(MergeNodes, TableForms) {
  // `data_source` wins over `csv`. With CSV, the first non-blank line gives the columns and later
  // non-blank lines give rows. Cells are trimmed and rejoined with commas; CRLF and blank or
  // whitespace-only lines are skipped. `headers`+`rows` cells are joined untrimmed: `' a '` stays
  // padded, `b,c` stays unquoted, and the empty row becomes an empty line. A trailing comma gives
  // an empty column. A non-mapping render_hints such as `[x]` is dropped.
  EXPECT_EQ(
      final_json("injections:\n"
                 "  - {type: table, data_source: 'x;y', columns: [A], csv: 'q', caption: D,\n"
                 "     render_hints: {}, target: {section: '1'}}\n"
                 "  - {type: table, csv: \"Name, Role\\r\\n\\r\\n  Ada , Lead\\nBo,Dev\\n\", columns: [ignored],\n"
                 "     headers: [h], rows: [[r]], target: {section: '1'}}\n"
                 "  - {type: table, headers: [H1, H2], rows: [[' a ', 'b,c'], [], [d]], render_hints: [x],\n"
                 "     target: {section: '1'}}\n"
                 "  - {type: table, csv: \"a,b,\\n \\n\", target: {section: '1'}}\n"
                 "  - {type: table, headers: [], rows: [], target: {section: '1'}}\n"),
      tree_json({R"({
  "type": "table",
  "data_source": "x;y",
  "caption": "D",
  "columns": [
    "A"
  ],
  "render_hints": {},
  "node_id": "inj-table-0"
})",
                 R"({
  "type": "table",
  "data_source": "Ada,Lead\nBo,Dev",
  "columns": [
    "Name",
    "Role"
  ],
  "node_id": "inj-table-1"
})",
                 R"({
  "type": "table",
  "data_source": " a ,b,c\n\nd",
  "columns": [
    "H1",
    "H2"
  ],
  "node_id": "inj-table-2"
})",
                 R"({
  "type": "table",
  "data_source": "",
  "columns": [
    "a",
    "b",
    ""
  ],
  "node_id": "inj-table-3"
})",
                 R"({
  "type": "table",
  "data_source": "",
  "columns": [],
  "node_id": "inj-table-4"
})"}));
  // The data-source form without columns has none; a quoted CSV cell is split like any text.
  EXPECT_EQ(final_json("injections: [{type: table, data_source: '', target: {section: '1'}},\n"
                       "  {type: table, csv: '\"x, y\"', target: {section: '1'}}]"),
            tree_json({R"({
  "type": "table",
  "data_source": "",
  "node_id": "inj-table-0"
})",
                       R"({
  "type": "table",
  "data_source": "",
  "columns": [
    "\"x",
    "y\""
  ],
  "node_id": "inj-table-1"
})"}));
}

TEST(MergeNodes, Admonitions) {
  // A type named after a level gives that level in upper case. `text` becomes one paragraph child
  // with id `inj-<index>-p0`, and `title` overrides the hints' title. An explicit `level: info` is
  // kept as written. With no text, the admonition has no children.
  EXPECT_EQ(final_json("injections:\n"
                       "  - {type: warning, text: Careful., title: Heads up, render_hints: {title: old, icon: x},\n"
                       "     id: w, target: {section: '1'}}\n"
                       "  - {type: admonition, level: info, target: {section: '1'}}\n"),
            tree_json({R"({
  "type": "admonition",
  "level": "WARNING",
  "children": [
    {
      "type": "paragraph",
      "text": "Careful.",
      "node_id": "inj-0-p0"
    }
  ],
  "render_hints": {
    "icon": "x",
    "title": "Heads up"
  },
  "node_id": "w"
})",
                       R"({
  "type": "admonition",
  "level": "info",
  "children": [],
  "node_id": "inj-admonition-1"
})"}));
}

// Section "1." with p0 bl0 p1 ol0 p2, section "2" with p3.
document::Document two_sections() {
  // Section `1.` has five children and section `2` has one. The section numbers differ in their
  // trailing dot, which targets below ignore.
  return document_with({section("1.", {paragraph("text", "p0"), bullet_list("bl0"), paragraph("text", "p1"),
                                       ordered_list("ol0"), paragraph("text", "p2")}),
                        section("2", {paragraph("text", "p3")}, 9)});
}

// On failure `ids` is empty but the warnings written so far are kept; on success `error` is empty.
struct Outcome {
  std::string ids;  // children of both sections, "|" between them
  std::string error;
  std::string warnings;
};

Outcome merge(const std::string& sidecar, bool strict) {
  const document::Document base = two_sections();
  // A copy made before the merge lets the test check afterwards that the const input tree was not
  // modified.
  const document::Document copy = base;
  Warnings w;
  auto r = merge_basic_ast_and_sidecar_yaml(base, sidecar, strict, w.sink());
  EXPECT_EQ(base, copy);  // a caller's tree is never changed
  if (!r.ok()) return {"", chain(r.error()), w.text};
  std::string ids_text;
  for (const auto& s : r->children) {
    // In the expected strings, an admonition's children appear in brackets after its id, and
    // sections are separated by `|`.
    ids_text += (ids_text.empty() ? "" : "|") + ids(s.as<document::SectionNode>().children);
  }
  return {ids_text, "", w.text};
}

// Reclassify entries run first even though they are written second. Wrapping blocks 0..2 leaves p2
// as the first paragraph directly in section 1, so the paragraph lands after p2. Reclassify
// entries number themselves apart from injections, so the tip is `inj-tip-0`.
TEST(MergeOrder, ReclassifyRunsBeforeInjectionsWhateverTheKeyOrder) {
  // The injection sees the tree after the wrap: after_paragraph 0 is p2 in section 1.
  const auto r = merge(
      "injections: [{type: paragraph, text: x, target: {section: '1', after_paragraph: 0}}]\n"
      "reclassify: [{type: tip, target: {section: '1.', start_block: 0, end_block: 2}}]\n",
      true);
  EXPECT_EQ(r.ids, "inj-tip-0[p0 bl0 p1] ol0 p2 inj-paragraph-0|p3");
  EXPECT_EQ(r.error, "");
}

TEST(MergeOrder, EachEntrySeesTheTreeTheEarlierOnesLeft) {
  // Tracing the entries in order: the note goes after block 0 (p0) and the figure after that note.
  // The paragraph then goes before p0, which is still paragraph 0. Finally the tip wraps node 0 of
  // section 2. The note's text becomes its child `inj-0-p0`.
  const auto r = merge(
      "injections:\n"
      "  - {type: note, text: a, target: {section: '1', after_block: 0}}\n"
      "  - {type: figure, src: s, target: {section: '1', after_note: 0}}\n"
      "  - {type: paragraph, text: b, target: {section: '1', before_paragraph: 0}}\n"
      "  - {type: tip, target: {section: '2', from_node: 0, to_node: 0}}\n",
      true);
  EXPECT_EQ(r.ids, "inj-paragraph-2 p0 inj-note-0[inj-0-p0] inj-figure-1 bl0 p1 ol0 p2|inj-tip-3[p3]");
}

TEST(MergeOrder, SelectorPrecedenceForNewAdmonitions) {
  // after_block beats prepend for a new admonition; prepend beats after_block for other nodes.
  const auto r = merge(
      "injections:\n"
      "  - {type: note, target: {section: '1', prepend: true, after_block: 1}}\n"
      "  - {type: figure, src: s, target: {section: '1', prepend: true, after_block: 1}}\n"
      "  - {type: important, target: {section: '1', prepend: true}}\n",
      true);
  EXPECT_EQ(r.ids, "inj-important-2[] inj-figure-1 p0 bl0 inj-note-0[] p1 ol0 p2|p3");
}

TEST(MergeOrder, RangePairsAndAdmonitionText) {
  // A complete pair wraps and ignores text; a half pair places a new admonition; pairs are not mixed.
  const auto r = merge(
      "injections:\n"
      "  - {type: note, text: ignored, target: {section: '1', start_block: 5, end_block: 9, from_block: 0,\n"
      "     to_block: 1, prepend: true}}\n"
      "  - {type: tip, text: t, target: {section: '1', start_block: 0, to_node: 1}}\n",
      true);
  EXPECT_EQ(r.error,
            "failed to apply injection #0 (note)\n"
            "admonition block range [5..=9] exceeds section '1.' child count 5");
  // The note's start/end pair is incomplete, so its from/to pair wraps p0 and bl0, and its text is
  // ignored. The tip's half pairs do not combine, so it becomes a new admonition with a text
  // child, placed at the section's end.
  const auto r2 = merge(
      "injections:\n"
      "  - {type: note, text: ignored, target: {section: '1', end_block: 5, from_block: 0, to_block: 1}}\n"
      "  - {type: tip, text: t, target: {section: '1', start_block: 0, to_node: 1}}\n",
      true);
  EXPECT_EQ(r2.ids, "inj-note-0[p0 bl0] p1 ol0 p2 inj-tip-1[inj-1-p0]|p3");
}

TEST(MergeOrder, SkippedEntriesUseUpTheirIndex) {
  // Lenient mode: the entry for section 7 is skipped with a warning, but it still uses index 1, so
  // the next figure is `inj-figure-2`. Entries with no placement selector are appended to their
  // section.
  const auto r = merge(
      "injections:\n"
      "  - {type: paragraph, text: a, target: {section: '2'}}\n"
      "  - {type: figure, src: s, target: {section: '7'}}\n"
      "  - {type: figure, src: s, target: {section: '2'}}\n"
      "reclassify:\n"
      "  - {type: note, target: {section: '1', start_node: 0, end_node: 0}}\n",
      false);
  EXPECT_EQ(r.ids, "inj-note-0[p0] bl0 p1 ol0 p2|p3 inj-paragraph-0 inj-figure-2");
  EXPECT_EQ(r.warnings, "WARN: target section not found: 7\n");
}

TEST(MergeLists, EmptyAndUnreadSidecars) {
  // None of these sidecars changes the tree or raises an error. In the last one, a bad type under
  // `structure.injections` goes unreported.
  for (const char* sidecar : {"", "# nothing\n", "[1, 2]", "scalar", "render: {a: 1}\nmetadata: {b: 2}\n",
                              "injections: ~\nstructure: {injections: [{type: bad, target: {section: '1'}}]}\n"}) {
    const auto r = merge(sidecar, true);
    EXPECT_EQ(r.ids, "p0 bl0 p1 ol0 p2|p3") << sidecar;
    EXPECT_EQ(r.error, "") << sidecar;
  }
  // A reclassify list under `structure` is applied.
  const auto nested =
      merge("structure:\n  reclassify: [{type: tip, target: {section: '2', start_block: 0, end_block: 0}}]\n", true);
  EXPECT_EQ(nested.ids, "p0 bl0 p1 ol0 p2|inj-tip-0[p3]");
}

TEST(MergeLists, EntriesGivenAwayMakeTheSameTreeAsEntriesKept) {
  // Given as an rvalue, the entries' texts move into the nodes; kept, they are copied and stay.
  const std::string sidecar =
      "injections:\n"
      "  - {type: figure, src: a.png, alt: A, caption: C, width: 50%, alignment: center, id: f, target: {section: "
      "'1'}}\n"
      "  - {type: code_block, language: sh, code: ls, caption: K, render_hints: {wrap: true}, target: {section: '1'}}\n"
      "  - {type: table, data_source: '1,2', columns: [a, b], caption: T, target: {section: '1'}}\n"
      "  - {type: table, headers: [x], rows: [[y]], target: {section: '1'}}\n"
      "  - {type: paragraph, text: P, id: p, target: {section: '1'}}\n"
      "  - {type: note, level: INFO, title: N, text: body, target: {section: '1'}}\n"
      "  - {type: tip, title: W, id: w, target: {section: '1', start_block: 0, end_block: 1}}\n";
  // Reads the entries once, then merges a kept copy and the moved-from original into separate
  // trees.
  auto entries = read_sidecar_entries(sidecar);
  ASSERT_TRUE(entries.ok()) << entries.error().message();
  const SidecarEntries kept = *entries;
  const auto ignore = [](std::string_view) {};
  auto from_kept = merge_sidecar_entries(one_empty_section(), kept, true, ignore);
  auto from_given = merge_sidecar_entries(one_empty_section(), std::move(*entries), true, ignore);
  ASSERT_TRUE(from_kept.ok()) << from_kept.error().message();
  ASSERT_TRUE(from_given.ok()) << from_given.error().message();
  const std::string json = document::document_to_pretty_json(*from_kept);
  EXPECT_EQ(document::document_to_pretty_json(*from_given), json);
  // Both entry paths must also match the one-call YAML path, so reading entries first changes
  // nothing in the output.
  EXPECT_EQ(final_json(sidecar), json);
  // Guards against both trees losing the same texts, which would make the equality checks above
  // pass trivially.
  for (const char* text : {"a.png", "50%", "\"ls\"", "1,2", "\"y\"", "\"body\"", "INFO", "\"W\""}) {
    EXPECT_NE(json.find(text), std::string::npos) << text;
  }
  // The kept entries still hold their texts after merging, so the const overload copies rather
  // than takes them.
  EXPECT_EQ(*kept.injections[0].text(TextField::Src), "a.png");
  EXPECT_EQ(*kept.injections[1].text(TextField::Code), "ls");
  EXPECT_EQ(kept.injections[2].extras()->columns, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(*kept.injections[5].text(TextField::Text), "body");
}

TEST(MergeLists, EntriesGivenAwayHandTheirTextBuffersToTheNodes) {
  // A text is copied once on its way from the file into the page, into the YAML tree: the entry
  // and then the node take that copy. Each text here is too long to sit inside a string.
  const std::string sidecar =
      "injections:\n"
      "  - {type: figure, src: images/a-figure-with-a-long-name.png, caption: a caption long enough to own its "
      "buffer, alignment: center-of-the-page-and-beyond, target: {section: '1'}}\n"
      "  - {type: code_block, content: 'print(\"a code block long enough\")', language: a-language-name-this-long, "
      "target: {section: '1', after_block: 0}}\n"
      "  - {type: table, data_source: 'a long row of cells,2,3,4,5,6,7,8', columns: [a column name this long], "
      "target: {section: '1', after_block: 1}}\n"
      "  - {type: note, title: the title of a note of some length, text: a body paragraph long enough to own "
      "its buffer, level: A-LEVEL-OF-SOME-LENGTH, id: an-id-long-enough-to-own-a-buffer, target: {section: '1', "
      "after_block: 2}}\n";
  auto entries = read_sidecar_entries(sidecar);
  ASSERT_TRUE(entries.ok()) << entries.error().message();
  const auto& list = entries->injections;
  ASSERT_EQ(list.size(), 4u);
  // Records where each entry's text buffer lives before the entries are moved into the merge.
  const auto at = [&](std::size_t i, TextField field) { return list[i].text(field)->data(); };
  const char* const src = at(0, TextField::Src);
  const char* const caption = at(0, TextField::Caption);
  const char* const alignment = at(0, TextField::Alignment);
  const char* const content = at(1, TextField::Content);
  const char* const language = at(1, TextField::Language);
  const char* const data = at(2, TextField::DataSource);
  // `columns` is optional inside the entry's extras, so it is dereferenced before taking the first
  // name.
  const char* const column = list[2].extras()->columns->front().data();
  const char* const title = at(3, TextField::Title);
  const char* const body = at(3, TextField::Text);
  const char* const level = at(3, TextField::Level);
  const char* const id = at(3, TextField::Id);
  // After the move, each node string must point at the same buffer recorded above. Equal pointers
  // show the text moved instead of being copied again.
  auto merged = merge_sidecar_entries(one_empty_section(), std::move(*entries), true, [](std::string_view) {});
  ASSERT_TRUE(merged.ok()) << merged.error().message();
  const auto& nodes = merged->children[0].as<SectionNode>().children;
  ASSERT_EQ(nodes.size(), 4u);
  const auto text_of = [](const RenderHints& hints, const std::string& key) {
    // A hint value is a variant, and these members hold strings.
    return std::get<std::string>(hints.at(key).value).data();
  };
  const auto& figure = nodes[0].as<FigureNode>();
  EXPECT_EQ(figure.src.data(), src);
  EXPECT_EQ(figure.caption->data(), caption);
  EXPECT_EQ(text_of(*figure.render_hints, "alignment"), alignment);
  const auto& code = nodes[1].as<CodeBlockNode>();
  EXPECT_EQ(code.content.data(), content);
  EXPECT_EQ(code.language->data(), language);
  const auto& table = nodes[2].as<TableNode>();
  EXPECT_EQ(table.data_source.data(), data);
  EXPECT_EQ(table.columns->front().data(), column);
  const auto& note = nodes[3].as<AdmonitionNode>();
  // A note's title lives in its render_hints, while its level and id sit directly on the node.
  EXPECT_EQ(text_of(*note.render_hints, "title"), title);
  EXPECT_EQ(note.children[0].as<ParagraphNode>().text.data(), body);
  EXPECT_EQ(note.level.data(), level);
  EXPECT_EQ(note.node_id.data(), id);
}

TEST(MergeErrors, StrictErrorsWithTheirContexts) {
  // Each expected text is the outer context line followed by its cause. Unsupported selector keys
  // are listed sorted (`alpha, zeta`). Keys, types and section numbers match exactly: `Section`,
  // `Figure` and `' 1'` all fail. `after_block=1` is out of range with a single child, and a
  // reversed range is rejected.
  const std::pair<const char*, const char*> cases[] = {
      {"a: [",
       "failed to parse sidecar YAML\ndid not find expected node content at line 2 column 1, while parsing a "
       "flow node"},
      {"a: 1\na: 2\n", "failed to parse sidecar YAML\nduplicate entry with key \"a\""},
      {"injections: [{type: note}]", "failed to extract injections from sidecar YAML\nmissing field `target`"},
      {"reclassify: [{type: note}]", "failed to extract injections from sidecar YAML\nmissing field `target`"},
      {"reclassify: [{type: 1, target: ~}]\ninjections: [{target: ~}]",
       "failed to extract injections from sidecar YAML\nmissing field `section`"},
      {"injections: [{type: figure, target: {section: '9', zeta: 1, alpha: 2}}]",
       "failed to validate target keys for injection #0 (figure)\nunsupported target selector key(s): alpha, zeta"},
      {"reclassify: [{type: tip, target: {section: '1', Section: 1}}]",
       "failed to validate target keys for reclassify #0 (tip)\nunsupported target selector key(s): Section"},
      {"injections: [{type: figure, target: {section: '1.1'}}]",
       "failed to apply injection #0 (figure)\ntarget section not found: 1.1"},
      {"reclassify: [{type: tip, target: {section: ' 1'}}]",
       "failed to apply reclassify #0 (tip)\ntarget section not found:  1"},
      {"injections: [{type: Figure, target: {section: '1'}}]",
       "failed to apply injection #0 (Figure)\nunsupported injection type: Figure"},
      {"reclassify: [{type: figure, target: {section: '1'}}]",
       "failed to apply reclassify #0 (figure)\nunsupported reclassify type: figure"},
      {"reclassify: [{type: note, target: {section: '1', start_block: 0, to_block: 1}}]",
       "failed to apply reclassify #0 (note)\nreclassify admonition requires start/end block selectors "
       "(start_block/end_block, from_block/to_block, start_node/end_node, or from_node/to_node)"},
      {"injections: [{type: code_block, target: {section: '1'}}]",
       "failed to apply injection #0 (code_block)\ncode_block injection requires content or code"},
      {"injections: [{type: table, headers: [a], target: {section: '1'}}]",
       "failed to apply injection #0 (table)\ntable injection requires data_source, csv, or headers+rows"},
      {"injections: [{type: table, csv: \" \\r\\n\\n\", target: {section: '1'}}]",
       "failed to apply injection #0 (table)\nCSV is empty"},
      {"injections: [{type: figure, target: {section: '1'}}]",
       "failed to apply injection #0 (figure)\nfigure injection requires src"},
      {"injections: [{type: paragraph, target: {section: '1'}}]",
       "failed to apply injection #0 (paragraph)\nparagraph injection requires text"},
      {"injections: [{type: paragraph, text: x, target: {section: '1', after_list: 2}}]",
       "failed to apply injection #0 (paragraph)\ntarget list #2 not found in section 1."},
      {"injections: [{type: note, target: {section: '2', after_block: 1}}]",
       "failed to apply injection #0 (note)\nafter_block=1 is out of range for section '2' with 1 child blocks"},
      {"injections: [{type: tip, target: {section: '2', start_block: 1, end_block: 0}}]",
       "failed to apply injection #0 (tip)\ninvalid admonition block range: start_block > end_block"},
  };
  for (const auto& [sidecar, expected] : cases) {
    const auto r = merge(sidecar, true);
    EXPECT_EQ(r.error, expected) << sidecar;
    // Strict mode turns every problem into the error, so nothing reaches the warning sink.
    EXPECT_EQ(r.warnings, "") << sidecar;
  }
}

TEST(MergeErrors, LenientWarnings) {
  struct Case {
    const char* sidecar;
    const char* ids;
    const char* warnings;
  };
  // Unknown selector keys only warn, and the entry is still placed: `after_table` is ignored and
  // the paragraph is appended. A missing section is reported before an unknown type. One entry can
  // warn twice, keys first. A missing placement target appends with a warning, and an out-of-range
  // wrap is skipped.
  const Case cases[] = {
      {"injections: [{type: paragraph, text: x, target: {section: '2', after_table: 1, zeta: 1}}]",
       "p0 bl0 p1 ol0 p2|p3 inj-paragraph-0", "WARN: unsupported target selector key(s): after_table, zeta\n"},
      {"injections: [{type: unknown, target: {section: '9'}}]", "p0 bl0 p1 ol0 p2|p3",
       "WARN: target section not found: 9\n"},
      {"injections: [{type: Figure, target: {section: '2', x: 1}}]", "p0 bl0 p1 ol0 p2|p3",
       "WARN: unsupported target selector key(s): x\nWARN: unsupported injection type: Figure\n"},
      {"reclassify: [{type: figure, target: {section: '2'}}]", "p0 bl0 p1 ol0 p2|p3",
       "WARN: unsupported reclassify type: figure\n"},
      {"injections: [{type: paragraph, text: x, target: {section: '1', after_note: 0}}]",
       "p0 bl0 p1 ol0 p2 inj-paragraph-0|p3", "WARN: target note admonition #0 not found in section 1.; appending\n"},
      {"reclassify: [{type: tip, target: {section: '2', start_block: 0, end_block: 1}}]", "p0 bl0 p1 ol0 p2|p3",
       "WARN: admonition block range [0..=1] exceeds section '2' child count 1\n"},
  };
  for (const auto& c : cases) {
    const auto r = merge(c.sidecar, false);
    EXPECT_EQ(r.error, "") << c.sidecar;
    EXPECT_EQ(r.ids, c.ids) << c.sidecar;
    EXPECT_EQ(r.warnings, c.warnings) << c.sidecar;
  }
  // Problems that are errors in both modes.
  EXPECT_EQ(merge("injections: [{type: table, csv: '', target: {section: '1'}}]", false).error,
            "failed to apply injection #0 (table)\nCSV is empty");
  EXPECT_EQ(merge("reclassify: [{type: tip, target: {section: '2', end_block: 0}}]", false).error,
            "failed to apply reclassify #0 (tip)\nreclassify admonition requires start/end block selectors "
            "(start_block/end_block, from_block/to_block, start_node/end_node, or from_node/to_node)");
}

TEST(MergeErrors, LaterErrorKeepsEarlierWarningsAndReturnsNoTree) {
  // In lenient mode, a missing list appends with a warning. The figure without src still fails, so
  // warnings from earlier entries are kept while no tree is returned.
  const auto r = merge(
      "injections:\n"
      "  - {type: a, target: {section: '1'}}\n"
      "  - {type: b, target: {section: '1'}}\n"
      "  - {type: paragraph, text: x, target: {section: '1', after_list: 5}}\n"
      "  - {type: figure, target: {section: '1'}}\n",
      false);
  EXPECT_EQ(r.warnings,
            "WARN: unsupported injection type: a\nWARN: unsupported injection type: b\n"
            "WARN: target list #5 not found in section 1.; appending\n");
  EXPECT_EQ(r.error, "failed to apply injection #3 (figure)\nfigure injection requires src");
  EXPECT_EQ(r.ids, "");
  // A faulty list is reported before any entry is applied: no warning is written.
  const auto faulty = merge("injections: [{type: a, target: {section: '9'}}]\nreclassify: 5\n", false);
  EXPECT_EQ(faulty.warnings, "");
  EXPECT_EQ(faulty.error,
            "failed to extract injections from sidecar YAML\ninvalid type: integer `5`, expected a sequence");
}

TEST(MergeErrors, WarningsGoWhereTheCommandSays) {
  ::testing::internal::CaptureStderr();
  // `cli::write_warning` is the sink used here, and the captured stderr shows the same `WARN:`
  // line format the other tests collect.
  auto r = merge_basic_ast_and_sidecar_yaml(two_sections(), "injections: [{type: x, target: {section: '1'}}]", false,
                                            cli::write_warning);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "WARN: unsupported injection type: x\n");
  EXPECT_TRUE(r.ok());
}

TEST(MergeScale, ManyEntriesOnALargeTree) {
  std::vector<document::Node> sections;
  for (int i = 0; i < 2000; ++i) {
    sections.push_back(section(std::to_string(i + 1), {paragraph("text", "p" + std::to_string(i))}));
  }
  const document::Document base = document_with(std::move(sections));
  std::string sidecar = "injections:\n";
  // Entries target sections from last to first, so the entry for section 1 is the last one, index
  // 1999.
  for (int i = 0; i < 2000; ++i) {
    sidecar +=
        "  - {type: paragraph, text: x, target: {section: '" + std::to_string(2000 - i) + "', after_paragraph: 0}}\n";
  }
  auto r = merge_basic_ast_and_sidecar_yaml(base, sidecar, true, [](std::string_view) {});
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_EQ(ids(r->children.front().as<document::SectionNode>().children), "p0 inj-paragraph-1999");
}

TEST(MergeScale, HundredThousandWrapsNestAsDeepOnAnOrdinaryStack) {
  // One entry written once and aliased: each wraps block 0 of section 1, the admonition the
  // entry before it made.
  constexpr int kEntries = 100'000;
  // The anchor `&e` on an otherwise unused key lets each `*e` alias repeat one reclassify entry
  // 100000 times. Each entry wraps block 0, which from the second entry on is the note the
  // previous entry made.
  std::string sidecar = "x: &e {type: note, target: {section: '1', start_block: 0, end_block: 0}}\nreclassify:\n";
  for (int i = 0; i < kEntries; ++i) sidecar += "  - *e\n";
  // `after_note 0` finds the outermost note at block 0 and places the paragraph right after it.
  // The tip then wraps both.
  sidecar +=
      "injections:\n"
      "  - {type: paragraph, text: t, target: {section: '1', after_note: 0}}\n"
      "  - {type: tip, target: {section: '1', start_block: 0, end_block: 1}}\n";
  const auto start = std::chrono::steady_clock::now();
  auto r = merge_basic_ast_and_sidecar_yaml(two_sections(), sidecar, true, [](std::string_view) {});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_TRUE(r.ok()) << r.error().message();
  const auto& outer = r->children[0].as<SectionNode>().children;
  EXPECT_EQ(ids({outer.begin() + 1, outer.end()}), "bl0 p1 ol0 p2");
  // inj-tip-1 holds the outermost note and the paragraph placed after it.
  const auto& tip = outer[0].as<AdmonitionNode>();
  ASSERT_EQ(tip.children.size(), 2u);
  EXPECT_EQ(testing::node_id(tip.children[1]), "inj-paragraph-0");
  int depth = 0;
  const document::Node* node = &tip.children[0];
  // Descends through first children while they are admonitions. The outermost note is the last one
  // applied (`inj-note-99999`), and `inj-note-0` wraps p0.
  for (; node->is<AdmonitionNode>(); node = &node->as<AdmonitionNode>().children.front()) {
    const auto& note = node->as<AdmonitionNode>();
    ASSERT_EQ(note.children.size(), 1u);
    ASSERT_EQ(note.node_id, "inj-note-" + std::to_string(kEntries - 1 - depth));
    ++depth;
  }
  EXPECT_EQ(depth, kEntries);
  EXPECT_EQ(testing::node_id(*node), "p0");
}

TEST(MergeScale, HundredThousandBlocksPlacedIntoOneSection) {
  // Each entry finds the first paragraph again among all the blocks placed before it; a walk
  // over the section per entry would take minutes here.
  constexpr int kEntries = 100'000;
  // Each paragraph goes directly after p0, pushing earlier ones back. The newest therefore sits
  // next to p0, and the oldest sits just before bl0.
  std::string sidecar = "x: &e {type: paragraph, text: t, target: {section: '1', after_paragraph: 0}}\ninjections:\n";
  for (int i = 0; i < kEntries; ++i) sidecar += "  - *e\n";
  const auto start = std::chrono::steady_clock::now();
  auto r = merge_basic_ast_and_sidecar_yaml(two_sections(), sidecar, true, [](std::string_view) {});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_TRUE(r.ok()) << r.error().message();
  const auto& children = r->children[0].as<SectionNode>().children;
  // The 5 original children of section 1 plus one paragraph per entry.
  ASSERT_EQ(children.size(), std::size_t{kEntries} + 5);
  EXPECT_EQ(ids({children.begin(), children.begin() + 3}), "p0 inj-paragraph-99999 inj-paragraph-99998");
  EXPECT_EQ(ids({children.end() - 6, children.end()}), "inj-paragraph-1 inj-paragraph-0 bl0 p1 ol0 p2");
}

TEST(MergeScale, FindingTheLastOfManySectionsCostsNoMoreThanTheFirst) {
  constexpr int kSections = 50'000;
  constexpr int kEntries = 5'000;
  std::vector<document::Node> sections;
  for (int i = 1; i <= kSections; ++i) sections.push_back(section(std::to_string(i), {}));
  const document::Document base = document_with(std::move(sections));
  // Runs 5000 paragraph entries against a single section and returns the merge time. It also
  // checks that every paragraph landed in that section.
  const auto timed_merge = [&](const std::string& target, std::size_t position) {
    std::string sidecar = "injections:\n";
    for (int i = 0; i < kEntries; ++i)
      sidecar += "  - {type: paragraph, text: x, target: {section: '" + target + "'}}\n";
    const auto start = std::chrono::steady_clock::now();
    auto r = merge_basic_ast_and_sidecar_yaml(base, sidecar, true, [](std::string_view) {});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(r.ok());
    if (r.ok()) {
      EXPECT_EQ(r->children[position].as<document::SectionNode>().children.size(), std::size_t{kEntries});
    }
    return elapsed;
  };
  const auto first = timed_merge("1", 0);
  // The target `50000.` matches section `50000` despite the dot. The check allows three times the
  // first run's time plus 500 ms of slack.
  const auto last = timed_merge(std::to_string(kSections) + ".", kSections - 1);
  EXPECT_LT(last, 3 * first + std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace scrivlet::inject

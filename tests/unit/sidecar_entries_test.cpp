/*
 * Checks how injection and reclassify entries are read from a parsed YAML tree. read_entry_list
 * finds the list under its key, at the top level or under structure, and turns each mapping into
 * an InjectionSpec with a TargetSpec, reporting the first problem with a fixed message; tags are
 * looked through, unknown entry keys are ignored and unknown target keys are kept. Each read
 * carries a CopyBudget that refuses alias expansions whose copies grow too large, and
 * take_entry_list moves strings out of a tree it may consume. The last tests check SparseFields
 * and SparseValues, the storage behind an entry's optional fields.
 */
#include "inject/sidecar_entries.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <random>
#include <string>

#include "inject/inject.hpp"

namespace scrivlet::inject {

using namespace scrivlet::yaml;
namespace {

// Parses and reads with a fresh CopyBudget, so no budget is shared between calls.
Result<std::vector<InjectionSpec>> read(const std::string& yaml, std::string_view key = "injections") {
  auto root = parse_yaml_value(yaml);
  EXPECT_TRUE(root.ok()) << root.error().message();
  CopyBudget budget;
  return read_entry_list(*root, key, budget);
}

// Gives "OK" when the list reads, otherwise the message, which must have no cause attached.
std::string read_error(const std::string& yaml, std::string_view key = "injections") {
  auto r = read(yaml, key);
  if (r.ok()) return "OK";
  EXPECT_EQ(r.error().cause(), nullptr);
  return r.error().message();
}

// One entry of the injections list, read from a single-entry list written in flow style.
InjectionSpec entry(const std::string& flow_entry) {
  // Wraps the entry in a flow list under injections; the read must succeed with exactly one entry.
  auto r = read("injections: [" + flow_entry + "]");
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
  EXPECT_EQ(r->size(), 1u);
  return r->front();
}

// The text e gives for field, for comparing.
std::optional<std::string> text(const InjectionSpec& e, TextField field) {
  const std::string* given = e.text(field);
  return given ? std::optional<std::string>(*given) : std::nullopt;
}

// The extras of e; all absent where it gives none.
const EntryExtras& extras(const InjectionSpec& e) {
  // Entries without extras are compared against one shared empty record, so tests can check
  // headers, rows and columns the same way.
  static const EntryExtras kNone;
  return e.extras() ? *e.extras() : kNone;
}

TEST(SidecarLists, WhereTheListsAreFound) {
  // An empty document, a comment alone, a non-mapping root and a mapping without the key all give
  // an empty list, not an error.
  EXPECT_TRUE(read("")->empty());
  EXPECT_TRUE(read("# nothing\n")->empty());
  EXPECT_TRUE(read("[1, 2]")->empty());
  EXPECT_TRUE(read("just text")->empty());
  // Other top-level keys do not hold the list.
  EXPECT_TRUE(read("render: {x: 1}\nmetadata: {a: b}\n")->empty());
  // A structure that is not a mapping is ignored as well.
  EXPECT_TRUE(read("structure: 5\n")->empty());
  // A top-level null hides the list under structure.
  EXPECT_TRUE(read("injections: ~\nstructure:\n  injections: [{type: note, target: {section: '1'}}]\n")->empty());
  // A key with no value is null and gives an empty list.
  EXPECT_TRUE(read("injections:\n")->empty());
  const std::string both =
      "injections: [{type: figure, target: {section: '1'}}]\n"
      "structure: {reclassify: [{type: tip, target: {section: '2'}}]}\n";
  // injections is read at the top level, reclassify from under structure.
  ASSERT_EQ(read(both, "injections")->size(), 1u);
  ASSERT_EQ(read(both, "reclassify")->size(), 1u);
  EXPECT_EQ(read(both, "reclassify")->front().type, "tip");
  // Tags around the root, the list and the entries are looked through.
  EXPECT_EQ(read("!r {injections: !l [!e {type: !t note, target: !g {section: '1'}}]}")->front().type, "note");
}

TEST(SidecarLists, MessagesInTheirOrder) {
  // Patterns in the cases: a null entry or target reads like an empty mapping, so its first
  // missing field is reported; strings are never taken from numbers, booleans or nulls; floats
  // print in full decimal form; a negative integer is an invalid value for usize while other kinds
  // are invalid types; a repeated key is caught even when a tag disguises it; and any tag inside
  // an unknown target key's value is refused, however deep.
  const std::pair<const char*, const char*> cases[] = {
      {"injections: {id: a}", "invalid type: map, expected a sequence"},
      {"injections: 3", "invalid type: integer `3`, expected a sequence"},
      {"injections: [note]", "invalid type: string \"note\", expected struct InjectionSpec"},
      {"injections: [[1]]", "invalid type: sequence, expected struct InjectionSpec"},
      {"injections: [~]", "missing field `type`"},
      {"injections: [{}]", "missing field `type`"},
      {"injections: [{id: a}]", "missing field `type`"},
      {"injections: [{type: note}]", "missing field `target`"},
      {"injections: [{target: {section: '1'}}]", "missing field `type`"},
      {"injections: [{type: note, target: ~}]", "missing field `section`"},
      {"injections: [{type: note, target: 2.3}]", "invalid type: floating point `2.3`, expected struct TargetSpec"},
      {"injections: [{type: note, target: [1]}]", "invalid type: sequence, expected struct TargetSpec"},
      {"injections: [{type: ~, target: {section: '1'}}]", "invalid type: unit value, expected a string"},
      {"injections: [{type: 5, target: {section: '1'}}]", "invalid type: integer `5`, expected a string"},
      {"injections: [{type: note, target: {section: 2.3}}]", "invalid type: floating point `2.3`, expected a string"},
      {"injections: [{type: note, target: {section: 2}}]", "invalid type: integer `2`, expected a string"},
      {"injections: [{type: note, target: {section: ~}}]", "invalid type: unit value, expected a string"},
      {"injections: [{type: figure, width: 300, target: {section: '1'}}]",
       "invalid type: integer `300`, expected a string"},
      {"injections: [{type: note, title: !x ~, target: {section: '1'}}]",
       "invalid type: unit value, expected a string"},
      {"injections: [{type: note, title: true, target: {section: '1'}}]",
       "invalid type: boolean `true`, expected a string"},
      {"injections: [{type: note, title: 1e20, target: {section: '1'}}]",
       "invalid type: floating point `100000000000000000000.0`, expected a string"},
      {"injections: [{type: note, title: 1.5e-7, target: {section: '1'}}]",
       "invalid type: floating point `0.00000015`, expected a string"},
      {"injections: [{type: note, title: -0.0, target: {section: '1'}}]",
       "invalid type: floating point `-0.0`, expected a string"},
      {"injections: [{type: note, title: .nan, target: {section: '1'}}]",
       "invalid type: floating point `NaN`, expected a string"},
      {"injections: [{type: note, title: -.inf, target: {section: '1'}}]",
       "invalid type: floating point `-inf`, expected a string"},
      {"injections: [{type: note, title: -3, target: {section: '1'}}]",
       "invalid type: integer `-3`, expected a string"},
      {"injections: [{type: note, title: {a: 1}, target: {section: '1'}}]", "invalid type: map, expected a string"},
      {"injections: [{5: x, type: note, target: {section: '1'}}]",
       "invalid type: integer `5`, expected field identifier"},
      {"injections: [{type: note, target: {section: '1', ~: 1}}]",
       "invalid type: unit value, expected field identifier"},
      {"injections: [{type: note, !x type: tip, target: {section: '1'}}]", "duplicate field `type`"},
      {"injections: [{type: note, target: {section: '1', !x section: '2'}}]", "duplicate field `section`"},
      {"injections: [{type: note, target: {section: '1', after_block: 1, !x after_block: 2}}]",
       "duplicate field `after_block`"},
      {"injections: [{type: table, headers: [a, 1], target: {section: '1'}}]",
       "invalid type: integer `1`, expected a string"},
      {"injections: [{type: table, headers: a, target: {section: '1'}}]",
       "invalid type: string \"a\", expected a sequence"},
      {"injections: [{type: table, columns: {a: 1}, target: {section: '1'}}]",
       "invalid type: map, expected a sequence"},
      {"injections: [{type: table, rows: [a], target: {section: '1'}}]",
       "invalid type: string \"a\", expected a sequence"},
      {"injections: [{type: table, rows: [[a, ~]], target: {section: '1'}}]",
       "invalid type: unit value, expected a string"},
      {"injections: [{type: table, rows: 5, target: {section: '1'}}]",
       "invalid type: integer `5`, expected a sequence"},
      {"injections: [{type: note, target: {section: '1', prepend: yes}}]",
       "invalid type: string \"yes\", expected a boolean"},
      {"injections: [{type: note, target: {section: '1', prepend: ~}}]",
       "invalid type: unit value, expected a boolean"},
      {"injections: [{type: note, target: {section: '1', after_paragraph: -1}}]",
       "invalid value: integer `-1`, expected usize"},
      {"injections: [{type: note, target: {section: '1', after_paragraph: \"1\"}}]",
       "invalid type: string \"1\", expected usize"},
      {"injections: [{type: note, target: {section: '1', after_paragraph: 1.0}}]",
       "invalid type: floating point `1.0`, expected usize"},
      {"injections: [{type: note, target: {section: '1', after_list: true}}]",
       "invalid type: boolean `true`, expected usize"},
      {"injections: [{type: note, target: {section: '1', after_note: !x ~}}]",
       "invalid type: unit value, expected usize"},
      {"injections: [{type: note, target: {section: '1', start_block: [1]}}]",
       "invalid type: sequence, expected usize"},
      {"injections: [{type: note, target: {section: '1', hint: !x 1}}]",
       "untagged and internally tagged enums do not support enum input"},
      {"injections: [{type: note, target: {section: '1', hint: [1, {a: !x 2}]}}]",
       "untagged and internally tagged enums do not support enum input"},
      {"injections: [{type: note, target: {section: '1', hint: {k: [{!x a: 1}]}}}]",
       "untagged and internally tagged enums do not support enum input"},
      // Mapping order decides; the missing fields come last.
      {"injections: [{title: 1, target: ~}]", "invalid type: integer `1`, expected a string"},
      {"injections: [{target: {section: 1}}]", "invalid type: integer `1`, expected a string"},
      {"injections: [{target: {prepend: 1}, type: note}]", "invalid type: integer `1`, expected a boolean"},
      {"injections: [{target: {after_block: 1}, type: 1}]", "missing field `section`"},
      {"injections: [{type: note, target: {section: '1'}}, {type: note}]", "missing field `target`"},
  };
  // Each message must match in full.
  for (const auto& [yaml, message] : cases) EXPECT_EQ(read_error(yaml), message) << yaml;
  // Either list has the same rules.
  EXPECT_EQ(read_error("reclassify: [~]", "reclassify"), "missing field `type`");
}

TEST(SidecarEntries, FieldValues) {
  // One entry with every field set, tags on some values, misspelt or unknown keys, and target
  // values written in several YAML forms.
  const InjectionSpec e = entry(
      "{id: i, type: !note admonition, level: L, title: T, text: X, src: s.png, alt: A, caption: C, width: 56%, "
      "alignment: center, language: rust, code: c, content: k, headers: [h1, !t h2], rows: [[a, b], ~], csv: 'x,y', "
      "data_source: d, columns: ~, render_hints: {title: T, n: !x 1}, titel: ignored, 7x: [1], "
      "target: {section: \"2.3\", prepend: TRUE, after_paragraph: 0x1, after_block: 18446744073709551615, "
      "before_paragraph: ~, after_pargraph: 1, Section: \"2\", <<: {a: 1}}}");
  EXPECT_EQ(text(e, TextField::Id), "i");
  // The tag on the type is dropped and its plain text kept.
  EXPECT_EQ(e.type, "admonition");
  EXPECT_EQ(text(e, TextField::Level), "L");
  EXPECT_EQ(text(e, TextField::Title), "T");
  EXPECT_EQ(text(e, TextField::Text), "X");
  EXPECT_EQ(text(e, TextField::Src), "s.png");
  EXPECT_EQ(text(e, TextField::Alt), "A");
  EXPECT_EQ(text(e, TextField::Caption), "C");
  EXPECT_EQ(text(e, TextField::Width), "56%");
  EXPECT_EQ(text(e, TextField::Alignment), "center");
  EXPECT_EQ(text(e, TextField::Language), "rust");
  EXPECT_EQ(text(e, TextField::Code), "c");
  EXPECT_EQ(text(e, TextField::Content), "k");
  // The tagged second header still reads as h2.
  EXPECT_EQ(extras(e).headers, (std::vector<std::string>{"h1", "h2"}));
  // A null row reads as an empty row.
  EXPECT_EQ(extras(e).rows, (std::vector<std::vector<std::string>>{{"a", "b"}, {}}));
  EXPECT_EQ(text(e, TextField::Csv), "x,y");
  EXPECT_EQ(text(e, TextField::DataSource), "d");
  // A null columns is absent.
  EXPECT_FALSE(extras(e).columns.has_value());
  ASSERT_TRUE(e.render_hints().has_value());
  const Value* n = index_into(*e.render_hints(), "n");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->kind(), Value::Kind::Tagged);  // kept whole, tags included
  const TargetSpec& t = e.target;
  EXPECT_EQ(t.section, "2.3");
  // TRUE in capitals reads as a boolean.
  EXPECT_TRUE(t.prepend());
  // 0x1 is read as the integer 1.
  EXPECT_EQ(t.position(Position::AfterParagraph), 1u);
  // The largest 64-bit value fits.
  EXPECT_EQ(t.position(Position::AfterBlock), 18446744073709551615u);
  // A null position is absent.
  EXPECT_FALSE(t.position(Position::BeforeParagraph).has_value());
  EXPECT_FALSE(t.position(Position::AfterList).has_value());
  std::vector<std::string> unknown;
  for (const auto& [k, v] : t.unknown_keys()) unknown.push_back(k);
  // Unknown target keys are kept and listed in byte order; << is kept as a plain key, and keys
  // differing in case or spelling from known ones are unknown.
  EXPECT_EQ(unknown, (std::vector<std::string>{"<<", "Section", "after_pargraph"}));
}

TEST(SidecarEntries, AbsentAndEmptyValues) {
  // A table entry whose fields are null, empty or tagged null.
  const InjectionSpec e = entry(
      "{type: table, id: ~, title: , headers: ~, rows: !x ~, columns: !x ~, render_hints: ~, target: {section: 01}}");
  EXPECT_FALSE(text(e, TextField::Id).has_value());
  // An empty value after title: is null, so the title is absent rather than empty.
  EXPECT_FALSE(text(e, TextField::Title).has_value());
  // An untagged null leaves headers absent.
  EXPECT_FALSE(extras(e).headers.has_value());
  // A tagged null is an empty list, not an absent one.
  EXPECT_EQ(extras(e).rows, (std::vector<std::vector<std::string>>{}));
  EXPECT_EQ(extras(e).columns, (std::vector<std::string>{}));
  // Null render hints are absent.
  EXPECT_FALSE(e.render_hints().has_value());
  // An unquoted 01 keeps its leading zero as text.
  EXPECT_EQ(e.target.section, "01");
  EXPECT_FALSE(e.target.prepend());
  // Dotted numbers are read as text too.
  EXPECT_EQ(entry("{type: x, target: {section: 1.2.3}}").target.section, "1.2.3");
  // A tagged null in render hints is kept as a tagged value.
  EXPECT_EQ(entry("{type: x, render_hints: !x ~, target: {section: a}}").render_hints()->kind(), Value::Kind::Tagged);
  // A key collected twice through tags keeps the later value.
  const InjectionSpec twice = entry("{type: x, target: {section: a, hint: 1, !x hint: 2}}");
  ASSERT_EQ(twice.target.unknown_keys().size(), 1u);
  // Both hint keys reach the unknown keys; the later value, 2, is what remains.
  EXPECT_EQ(twice.target.unknown_keys().at("hint").as_number().as_u64(), 2u);
}

TEST(SidecarEntries, FieldNamesCompareExactly) {
  // Every field is reached by its own name, and by nothing but its name.
  const InjectionSpec e = entry(
      "{Type: x, type: t, id: i, level: l, title: ti, text: te, src: s, alt: a, caption: c, width: w, alignment: al, "
      "language: la, code: co, content: cn, csv: cs, data_source: d, headers: [h], columns: [c], rows: [[r]], "
      "render_hints: 1, Id: ignored, 'type ': ignored, target: {section: '1', prepend: true, before_paragraph: 1, "
      "after_paragraph: 2, after_list: 3, after_note: 4, start_block: 5, end_block: 6, from_block: 7, to_block: 8, "
      "start_node: 9, end_node: 10, from_node: 11, to_node: 12, after_block: 13, 'section ': 1, Prepend: 1}}");
  const TextField fields[] = {TextField::Id,        TextField::Level,     TextField::Title,   TextField::Text,
                              TextField::Src,       TextField::Alt,       TextField::Caption, TextField::Width,
                              TextField::Alignment, TextField::Language,  TextField::Code,    TextField::Content,
                              TextField::Csv,       TextField::DataSource};
  std::string joined = e.type;
  for (const TextField field : fields) joined += " " + text(e, field).value_or("-");
  // Each text field returns its own value, and none is reached by a wrongly cased or padded key.
  EXPECT_EQ(joined, "t i l ti te s a c w al la co cn cs d");
  EXPECT_EQ(extras(e).headers, (std::vector<std::string>{"h"}));
  EXPECT_EQ(extras(e).columns, (std::vector<std::string>{"c"}));
  EXPECT_EQ(extras(e).rows, (std::vector<std::vector<std::string>>{{"r"}}));
  // A scalar render_hints is accepted.
  EXPECT_TRUE(e.render_hints().has_value());
  const TargetSpec& t = e.target;
  EXPECT_EQ(t.section, "1");
  EXPECT_TRUE(t.prepend());
  const Position positions[] = {Position::BeforeParagraph, Position::AfterParagraph, Position::AfterList,
                                Position::AfterNote,       Position::StartBlock,     Position::EndBlock,
                                Position::FromBlock,       Position::ToBlock,        Position::StartNode,
                                Position::EndNode,         Position::FromNode,       Position::ToNode,
                                Position::AfterBlock};
  // Positions are given the values 1 to 13 in enum order, so a field read under the wrong key
  // would show a wrong number.
  for (std::size_t i = 0; i < std::size(positions); ++i) EXPECT_EQ(t.position(positions[i]), i + 1) << i;
  std::vector<std::string> unknown;
  for (const auto& [k, v] : t.unknown_keys()) unknown.push_back(k);
  EXPECT_EQ(unknown, (std::vector<std::string>{"Prepend", "section "}));
}

TEST(SidecarEntries, UnknownTargetKeyHoldingManyAliasesIsCheckedQuickly) {
  // 100 aliases of a 1,000-element list under an unknown target key: the tag check looks at
  // the value once, not at every copy.
  constexpr int kCount = 1'000;
  // An anchored 1,000-element list, and an entry whose unknown target key holds 100 aliases of it.
  std::string yaml = "big: &b [";
  for (int i = 0; i < kCount; ++i) yaml += "x, ";
  yaml += "x]\ninjections: [{type: note, target: {section: '1', hint: [";
  for (int i = 0; i < 100; ++i) yaml += "*b, ";
  // The same text with one tagged item after the aliases, which must be refused.
  std::string tagged = yaml + "!t x]}}]\n";
  yaml += "*b]}}]\n";
  auto r = read(yaml);
  ASSERT_TRUE(r.ok()) << r.error().message();
  // The aliased value is accepted and kept under hint.
  EXPECT_EQ(r->front().target.unknown_keys().count("hint"), 1u);
  // Looking at the value once still finds a tag placed after the aliases.
  EXPECT_EQ(read_error(tagged), "untagged and internally tagged enums do not support enum input");
}

// "[item, item, ...]" with count items.
std::string repeated(const std::string& item, int count) {
  std::string out = "[" + item;
  for (int i = 1; i < count; ++i) out += ", " + item;
  return out + "]";
}

TEST(SidecarEntries, AnchorsAreSharedFreelyUntilTheCopiesGrowHuge) {
  // Every entry shares this target, which is valid.
  const std::string target = "target: {section: '1', after_paragraph: 0}";
  // a0 is ten scalars and each later anchor ten aliases of the one before, so a3 expands to 10,000
  // scalars.
  std::string chain = "a0: &a0 " + repeated("x", 10) + "\n";
  for (int i = 1; i < 4; ++i) {
    chain +=
        "a" + std::to_string(i) + ": &a" + std::to_string(i) + " " + repeated("*a" + std::to_string(i - 1), 10) + "\n";
  }
  // 400 rows of three cells shared by 150 tables: 150 × 400 × 3 = 180,000 cells.
  std::string tables = "row: &row [a, b, c]\nrows: &rows " + repeated("*row", 400) + "\nh: &h [x, y, z]\n";
  tables += "injections:\n- {type: table, headers: *h, rows: *rows, " + target + "}\n";
  for (int i = 1; i < 150; ++i) tables += "- {type: table, headers: *h, rows: *rows, " + target + "}\n";
  const std::string items = "items: &items " + repeated("x", 10'000) + "\n";
  const std::string wide = "wide: &w " + repeated("x", 40'000) + "\n";
  // A one-million-byte string anchored once.
  const std::string mega = "big: &big " + std::string(1'000'000, 'y') + "\n";
  std::string paragraphs = mega + "injections:\n";
  for (int i = 0; i < 500; ++i) paragraphs += "- {type: paragraph, text: *big, " + target + "}\n";
  const std::string key = std::string(1'000'000, 'k');
  // A target mapping whose second key is a one-million-byte string, shared by 100 entries.
  std::string keys = "t: &t\n  section: '1'\n  ? " + key + "\n  : 1\ninjections:\n";  // "?": a long key
  for (int i = 0; i < 100; ++i) keys += "- {type: note, target: *t}\n";
  // The message each refused case must give.
  const std::string limit = "repetition limit exceeded";
  const struct {
    const char* name;
    std::string yaml;
    std::string error;  // empty: the entries are read
  } cases[] = {
      {"three levels of ten-element lists, 68 events",
       chain +
           "injections: [{type: code_block, content: x, "
           "render_hints: {data: *a3}, " +
           target + "}]\n",
       ""},
      {"150 tables sharing one 400-row list", tables, ""},
      {"105 aliases of a 10,000-item list",
       items + "injections: [{type: code_block, content: x, render_hints: {all: " + repeated("*items", 105) + "}, " +
           target + "}]\n",
       ""},
      {"40,000 aliases of a 40,000-item list under a key that is not copied",
       wide + "injections: [{type: note, target: {section: '1', hint: " + repeated("*w", 40'000) + "}}]\n", ""},
      {"40,000 aliases of a 40,000-item list as table rows",
       wide + "injections: [{type: table, headers: [h], rows: " + repeated("*w", 40'000) + ", " + target + "}]\n",
       limit},
      {"a 1 MB string as the text of 500 entries", paragraphs, limit},
      {"a 1 MB string in render hints 100 times",
       mega + "injections: [{type: table, csv: h, render_hints: {x: " + repeated("*big", 100) + "}, " + target + "}]\n",
       limit},
      {"a 1 MB unknown target key in 100 entries", keys, limit},
  };
  // Accepted cases copy about a million items at most; refused ones would copy 100 MB or more, or
  // 1.6 billion cells.
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    auto r = read(c.yaml);
    EXPECT_EQ(r.ok() ? "" : r.error().message(), c.error) << c.name;
    // Refused cases too must stop within ten seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << c.name;
  }
}

TEST(SidecarEntries, ABigSidecarWithoutAliasesIsNeverRefused) {
  // 2.2 million nulls in render hints: more than the budget for repeated copies, but each is
  // copied once, as the text holds it.
  std::string yaml = "injections: [{type: code_block, content: x, target: {section: '1'}, render_hints: {n: [~";
  // 2.2 million nulls written out one by one, with no aliases.
  for (int i = 1; i < 2'200'000; ++i) yaml += ",~";
  yaml += "]}}]\n";
  auto r = read(yaml);
  ASSERT_TRUE(r.ok()) << r.error().message();
  // The count is the 2.2 million nulls plus three other nodes, so every null was kept.
  EXPECT_EQ(r->front().render_hints()->node_count(), 2u + 2'200'000u + 1u);
}

TEST(SidecarEntries, TextsSharedThroughAliasesStayWholeWhereTheEntriesTakeTheirs) {
  // read_sidecar_entries moves the texts that stand in one place out of the tree; those that
  // aliases share, or that sit in a node an alias shares, are copied.
  auto entries = read_sidecar_entries(
      "row: &row [r2]\n"
      "more: *row\n"
      "injections:\n"
      "  - &e {type: paragraph, text: &t shared text, target: {section: '1'}}\n"
      "  - {type: paragraph, text: *t, target: {section: '1'}}\n"
      "  - {type: code_block, content: x, render_hints: *e, target: {section: '1'}}\n"
      "  - {type: table, caption: !c own caption, headers: [h], rows: [[r1], *row], target: {section: '2'}}\n");
  ASSERT_TRUE(entries.ok()) << entries.error().message();
  const auto& list = entries->injections;
  ASSERT_EQ(list.size(), 4u);
  // The anchored text reads as shared text in both entries that use it.
  EXPECT_EQ(text(list[0], TextField::Text), "shared text");
  EXPECT_EQ(list[0].type, "paragraph");
  EXPECT_EQ(text(list[1], TextField::Text), "shared text");
  ASSERT_TRUE(list[2].render_hints().has_value());
  // The third entry's render hints are a whole copy of the first entry, its text included.
  EXPECT_EQ(index_into(*list[2].render_hints(), "text")->as_string(), "shared text");
  EXPECT_EQ(index_into(*list[2].render_hints(), "type")->as_string(), "paragraph");
  // The tag on the caption is dropped.
  EXPECT_EQ(text(list[3], TextField::Caption), "own caption");
  // The aliased row follows the written one.
  EXPECT_EQ(extras(list[3]).rows, (std::vector<std::vector<std::string>>{{"r1"}, {"r2"}}));
  EXPECT_EQ(list[3].target.section, "2");
}

TEST(SidecarEntries, TakenEntriesHoldTheTextsOfTheTreeItself) {
  // Where the reader owns the tree alone, the entries take its strings instead of copies: each
  // text here is too long to sit inside a string, so the buffers show it.
  auto root = parse_yaml_value(
      "injections:\n"
      "  - {type: a table type word this long, caption: a caption long enough to own its buffer, headers: [a "
      "header long enough to own a buffer], rows: [[a cell long enough to own its buffer]], target: {section: "
      "a section number this long}}\n");
  ASSERT_TRUE(root.ok()) << root.error().message();
  // The written entry inside the tree, whose buffer addresses are taken before reading.
  const Value& written = index_into(*root, "injections")->as_sequence()[0];
  // The address of a string value's characters; an equal address after reading shows the buffer
  // was moved, not copied.
  const auto buffer = [](const Value* v) { return v->as_string().data(); };
  const char* const type = buffer(index_into(written, "type"));
  const char* const caption = buffer(index_into(written, "caption"));
  const char* const header = buffer(&index_into(written, "headers")->as_sequence()[0]);
  const char* const cell = buffer(&index_into(written, "rows")->as_sequence()[0].as_sequence()[0]);
  const char* const section = buffer(index_into(*index_into(written, "target"), "section"));
  CopyBudget budget;
  // Reads from the same tree whose buffers were recorded; root is not used afterwards.
  auto list = take_entry_list(*root, "injections", budget);
  ASSERT_TRUE(list.ok()) << list.error().message();
  const InjectionSpec& e = list->front();
  // Each field's string points at the tree's own characters.
  EXPECT_EQ(e.type.data(), type);
  EXPECT_EQ(e.text(TextField::Caption)->data(), caption);
  EXPECT_EQ(e.extras()->headers->front().data(), header);
  EXPECT_EQ(e.extras()->rows->front().front().data(), cell);
  EXPECT_EQ(e.target.section.data(), section);
}

// Checks every field of fields against expected, the value each field should hold.
template <class Field, class Fields, class T, std::size_t N>
void expect_fields(const Fields& fields, const std::array<std::optional<T>, N>& expected, const char* where) {
  // Counts the expected fields so the record's size can be checked against it.
  std::size_t present = 0;
  for (std::size_t i = 0; i < N; ++i) {
    // Field i is the i-th enumerator; a field not set must be expected as absent.
    const T* found = fields.find(static_cast<Field>(i));
    EXPECT_EQ(found ? std::optional<T>(*found) : std::nullopt, expected[i]) << where << ", field " << i;
    present += expected[i].has_value();
  }
  // No extra fields may be stored.
  EXPECT_EQ(fields.size(), present) << where;
}

TEST(SparseStorage, FieldsSetInAnyOrderHoldWhatWasSetInCopiesAndMovesToo) {
  // Fixed seed, so every run draws the same rounds.
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    // 14 text fields and 13 positions, matching the array sizes below.
    SparseFields<TextField, std::string> texts;
    SparseValues<Position, std::uint64_t, 2> positions;
    std::array<std::optional<std::string>, 14> text_values;
    std::array<std::optional<std::uint64_t>, 13> position_values;
    // Up to 23 steps, each setting one text and one position.
    const int steps = static_cast<int>(random() % 24);
    for (int step = 0; step < steps; ++step) {
      // Short texts sit inside their strings, long ones own a buffer; fields repeat at times.
      const std::size_t t = random() % 14;
      // The step number plus 3 or 30 x's; field indices repeat, so later sets overwrite earlier
      // ones.
      std::string text = std::to_string(step) + std::string(random() % 2 ? 30 : 3, 'x');
      text_values[t] = text;
      texts.set(static_cast<TextField>(t), std::move(text));
      const std::size_t p = random() % 13;
      // A full 64-bit value from two 32-bit draws.
      const std::uint64_t value = (std::uint64_t{random()} << 32) | random();
      position_values[p] = value;
      positions.set(static_cast<Position>(p), value);
      expect_fields<TextField>(texts, text_values, "set");
      expect_fields<Position>(positions, position_values, "set");
    }
    // Copies are taken before the moves so both can be checked against the same expectations.
    const auto copied_texts = texts;
    const auto copied_positions = positions;
    // The moved-from records are not checked afterwards.
    auto moved_texts = std::move(texts);
    auto moved_positions = std::move(positions);
    // Assigned over records that hold other fields, in place and out of it.
    SparseFields<TextField, std::string> assigned_texts;
    SparseValues<Position, std::uint64_t, 2> assigned_positions;
    // The targets already hold 0 to 4 other fields, at every third index, before the copy is
    // assigned over them.
    for (std::size_t i = 0; i < static_cast<std::size_t>(round % 5); ++i) {
      assigned_texts.set(static_cast<TextField>(i * 3), std::string(40, 'a'));
      assigned_positions.set(static_cast<Position>(i * 3), i);
    }
    assigned_texts = copied_texts;
    assigned_positions = copied_positions;
    expect_fields<TextField>(copied_texts, text_values, "copied");
    expect_fields<TextField>(moved_texts, text_values, "moved");
    expect_fields<TextField>(assigned_texts, text_values, "assigned");
    expect_fields<Position>(copied_positions, position_values, "copied");
    expect_fields<Position>(moved_positions, position_values, "moved");
    expect_fields<Position>(assigned_positions, position_values, "assigned");
  }
}

TEST(SidecarLists, InjectionsErrorWinsOverReclassify) {
  // The merge reads injections first; each list reports its own first problem.
  const std::string yaml = "reclassify: [{type: tip}]\ninjections: [{type: 1, target: ~}]\n";
  // The injections entry fails on its type, the first key in mapping order, before the null target
  // is reached.
  EXPECT_EQ(read_error(yaml, "injections"), "invalid type: integer `1`, expected a string");
  // The reclassify entry lacks a target, reported for that list on its own.
  EXPECT_EQ(read_error(yaml, "reclassify"), "missing field `target`");
}

}  // namespace
}  // namespace scrivlet::inject

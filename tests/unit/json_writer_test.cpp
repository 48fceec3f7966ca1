/*
 * Tests the JSON writer at three levels: number text, string escaping, and the pretty-printed
 * document. Strings are checked against a byte-at-a-time reference at every length and position
 * around the writer's 16-byte scan width. Fixed documents pin down member order, which members are
 * left out, and how render hints are written. Output written in parts of any size must match the
 * whole text. Very deep trees must not use the call stack, and output too large to hold must go
 * out piece by piece.
 */
#include "document/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>

#include "common/number_format.hpp"
#include "document/json_output.hpp"
#include "test_support.hpp"

namespace scrivlet::document {
namespace {

using testing::deep_document;
using testing::innermost;
using testing::on_small_stack;

// Appends to an empty string, so the result is the number's text alone.
std::string json_double(double value) {
  std::string out;
  append_json_double(out, value);
  return out;
}

// In these cases, values from 1e-5 to 1e15 use fixed form and keep ".0" when they are whole. 1e-6
// and smaller, and 1e16 and larger, switch to exponent form with a sign and no leading zeros.
// Digits are the shortest that give the value back: 0.1 stays "0.1", and max is
// "1.7976931348623157e+308". -0.0 keeps its sign.
TEST(JsonDouble, FixedAndScientificForms) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {100.0, "100.0"},
      {12.5, "12.5"},
      {0.001, "0.001"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e+16"},
      {1.25e16, "1.25e+16"},
      {123456789012345.6, "123456789012345.6"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {1e20, "1e+20"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(json_double(value), expected) << value;
}

// A JSON string literal for text, as the writer's output makes every string.
void append_json_string(std::string& out, std::string_view text) {
  // `finish` is called before reading, so the sink holds the whole literal.
  testing::PartsSink sink;
  json::Stream stream(sink, 7);
  stream.string(text);
  stream.finish();
  out += sink.text();
}

TEST(JsonString, EscapesOnlyQuoteBackslashAndControls) {
  std::string out;
  append_json_string(out, std::string("a\"b\\c\b\f\n\r\t\x01\x1f\x1b\x7f</\xC3\xA9", 18) + std::string(1, '\0'));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u0001\\u001f\\u001b\x7f</\xC3\xA9\\u0000\"");
}

// Cover, metadata, a section with a nested list, a figure and a table, an empty section.
Document layout_document() {
  // In the expected text, the cover's empty strings are left out. Both metadata maps list
  // "Version" before "_comments", even though the document's map was given "_comments" first.
  Document doc;
  doc.cover = DocumentCover{"cover", "T", "", "", {{"Version", "v1"}, {"_comments", "a\nb"}}};
  doc.title = "T";
  doc.metadata = {{"_comments", "a\nb"}, {"Version", "v1"}};
  SectionNode section = testing::section(
      "1.", "Intro", 1, "sec-1",
      {testing::bullet_list("bl-1.-0", {testing::item("a", {testing::item("b", {}, "li-1.-b0-1")}, "li-1.-b0-0")})});
  section.source = SourceInfo{3};
  FigureNode figure;
  figure.src = "x.png";
  figure.render_hints = RenderHints{};
  section.children.push_back(figure);
  TableNode table;
  table.columns = std::vector<std::string>{};
  table.node_id = "t";
  section.children.push_back(table);
  doc.children.push_back(section);
  doc.children.push_back(testing::section("2", "Empty", 200, "sec-2"));

  return doc;
}

// The escape of each byte, one at a time.
std::string escaped_bytewise(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      const char* short_forms[] = {"\\b", "\\t", "\\n", nullptr, "\\f", "\\r"};
      const char* form = u >= 8 && u <= 13 ? short_forms[u - 8] : nullptr;
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", u);
      out += form ? form : hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The writer scans 16 bytes at a time: every length around that width, with a byte to
// escape (or one that looks close to it) at every place.
TEST(JsonString, EscapesAtEveryPlaceOfEveryLength) {
  // The first six probes must be escaped. 0x7f, the space, the UTF-8 lead byte 0xC3 and '/' must
  // pass through as they are.
  const char probes[] = {'"', '\\', '\n', '\x01', '\x1f', '\0', '\x7f', ' ', '\xC3', '/'};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      for (const char probe : probes) {
        std::string text(length, 'x');
        text[place] = probe;
        // When the probe is not the last byte, a tab is put last. This puts a second escape later
        // in the same string.
        if (place + 1 < length) text[length - 1] = '\t';
        // The "[" already in `out` checks that the string is appended without touching the
        // existing text.
        std::string out = "[";
        append_json_string(out, text);
        EXPECT_EQ(out, "[" + escaped_bytewise(text)) << length << " " << place << " " << int(probe);
      }
    }
  }
}

// Members appear in the order type, content, children, node_id, then source. The figure's empty
// node_id and the table's unset data_source are still written as "". Empty render_hints and
// columns are written as {} and []. The empty section still gets "children": [].
TEST(DocumentJson, LayoutMemberOrderAndOmissions) {
  const Document doc = layout_document();
  EXPECT_EQ(document_to_pretty_json(doc), R"({
  "type": "document",
  "cover": {
    "type": "cover",
    "title": "T",
    "metadata": {
      "Version": "v1",
      "_comments": "a\nb"
    }
  },
  "title": "T",
  "metadata": {
    "Version": "v1",
    "_comments": "a\nb"
  },
  "children": [
    {
      "type": "section",
      "number": "1.",
      "title": "Intro",
      "level": 1,
      "children": [
        {
          "type": "bullet_list",
          "items": [
            {
              "text": "a",
              "children": [
                {
                  "text": "b",
                  "node_id": "li-1.-b0-1"
                }
              ],
              "node_id": "li-1.-b0-0"
            }
          ],
          "node_id": "bl-1.-0"
        },
        {
          "type": "figure",
          "src": "x.png",
          "render_hints": {},
          "node_id": ""
        },
        {
          "type": "table",
          "data_source": "",
          "columns": [],
          "node_id": "t"
        }
      ],
      "node_id": "sec-1",
      "source": {
        "line": 3
      }
    },
    {
      "type": "section",
      "number": "2",
      "title": "Empty",
      "level": 200,
      "children": [],
      "node_id": "sec-2"
    }
  ],
  "node_id": "doc"
})");
}

// Every kind of render-hint value and the kinds the parser does not make.
Document kinds_document() {
  // The render hints are given out of key order, and the expected text lists them sorted: a, b, d,
  // i, n, o, u. Keys inside an object are sorted too (k before z). The 64-bit maximum is written
  // exactly, and 2.0 keeps ".0". Code block members left as nullopt do not appear.
  Document doc;
  doc.title = "";
  doc.subtitle = "";
  RenderHints hints{{"n", nullptr},
                    {"b", true},
                    {"u", std::uint64_t{18446744073709551615u}},
                    {"i", std::int64_t{-5}},
                    {"d", 2.0},
                    {"a", JsonArray{JsonValue("x"), JsonArray{}}},
                    {"o", JsonObject{{"z", false}, {"k", JsonObject{}}}}};
  SectionNode s;
  s.level = 1;
  s.semantic_type = "";
  s.render_hints = hints;
  s.children.push_back(CoverNode{"l", {}, "c"});
  s.children.push_back(ListItemNode{"t", {}, "li"});
  s.children.push_back(CodeBlockNode{std::nullopt, "x", "cap", std::nullopt, "cb"});
  s.children.push_back(AdmonitionNode{"note", {ParagraphNode{"p", "pp"}}, std::nullopt, "ad"});
  doc.children.push_back(s);
  return doc;
}

TEST(DocumentJson, RenderHintValuesAndOtherKinds) {
  const Document doc = kinds_document();
  EXPECT_EQ(document_to_pretty_json(doc), R"({
  "type": "document",
  "title": "",
  "subtitle": "",
  "children": [
    {
      "type": "section",
      "number": "",
      "title": "",
      "level": 1,
      "children": [
        {
          "type": "cover",
          "layout": "l",
          "fields": {},
          "node_id": "c"
        },
        {
          "type": "list_item",
          "text": "t",
          "node_id": "li"
        },
        {
          "type": "code_block",
          "content": "x",
          "caption": "cap",
          "node_id": "cb"
        },
        {
          "type": "admonition",
          "level": "note",
          "children": [
            {
              "type": "paragraph",
              "text": "p",
              "node_id": "pp"
            }
          ],
          "node_id": "ad"
        }
      ],
      "node_id": "",
      "semantic_type": "",
      "render_hints": {
        "a": [
          "x",
          []
        ],
        "b": true,
        "d": 2.0,
        "i": -5,
        "n": null,
        "o": {
          "k": {},
          "z": false
        },
        "u": 18446744073709551615
      }
    }
  ],
  "node_id": "doc"
})");
}

// deep_document's text by the layout rules, written recursively: the admonition of the
// given level, opened on the current line, its own line at depth.
void deep_admonition_json(std::string& out, std::size_t level, int depth) {
  // Each admonition level adds two indent steps, one for its children array and one for the child
  // object. Level 0 holds only the "bottom" paragraph. Level n holds "before n", level n-1 and
  // "after n", with ids bn, cn and an.
  const auto indent = [](int d) { return std::string(2 * static_cast<std::size_t>(d), ' '); };
  const std::string n = std::to_string(level);
  const auto paragraph = [&](const std::string& text, const std::string& id) {
    out += indent(depth + 2) + "{\n" + indent(depth + 3) + "\"type\": \"paragraph\",\n" + indent(depth + 3) +
           "\"text\": \"" + text + "\",\n" + indent(depth + 3) + "\"node_id\": \"" + id + "\"\n" + indent(depth + 2) +
           "}";
  };
  out += "{\n" + indent(depth + 1) + "\"type\": \"admonition\",\n" + indent(depth + 1) + "\"level\": \"note\",\n" +
         indent(depth + 1) + "\"children\": [\n";
  if (level == 0) {
    paragraph("bottom", "p");
  } else {
    paragraph("before " + n, "b" + n);
    out += ",\n" + indent(depth + 2);
    deep_admonition_json(out, level - 1, depth + 2);
    out += ",\n";
    paragraph("after " + n, "c" + n);
  }
  out += "\n" + indent(depth + 1) + "],\n" + indent(depth + 1) + "\"node_id\": \"a" + n + "\"\n" + indent(depth) + "}";
}

// Forty levels take the indentation well past what one store of it covers.
TEST(DocumentJson, DeepNestingKeepsTheLayout) {
  // The prefix ends inside the section's children at depth 4. Level 39 is the outermost of the 40,
  // and its text starts there.
  std::string expected =
      "{\n  \"type\": \"document\",\n  \"title\": \"T\",\n  \"children\": [\n    {\n      \"type\": \"section\",\n"
      "      \"number\": \"1\",\n      \"title\": \"Deep\",\n      \"level\": 1,\n      \"children\": [\n        ";
  deep_admonition_json(expected, 39, 4);
  expected += "\n      ],\n      \"node_id\": \"sec-1\"\n    }\n  ],\n  \"node_id\": \"doc\"\n}";
  EXPECT_EQ(document_to_pretty_json(deep_document(40)), expected);
}

// Texts with escapes of every kind and length, and every fixture here: written in parts of
// any size, the JSON is the same text.
TEST(DocumentJson, PartsOfAnySizeMakeTheSameText) {
  // Every third byte is i % 0x24, which gives values 0 to 35. That covers the control bytes, '"'
  // and plain characters. Node ids are 0 to 6 backslashes, so escapes land at many places and in
  // many runs.
  Document escapes;
  escapes.title = std::string("\"\\\x01\x1f\n\0", 6);
  escapes.metadata["k\"ey"] = "v\x02";
  SectionNode section;
  for (std::size_t length = 0; length < 40; ++length) {
    std::string text(length, 'a');
    for (std::size_t i = 0; i < length; i += 3) text[i] = static_cast<char>(i % 0x24);
    section.children.push_back(ParagraphNode{text, std::string(length % 7, '\\')});
  }
  escapes.children.push_back(section);
  const Document cases[] = {Document{}, layout_document(), kinds_document(), escapes, deep_document(40)};
  for (const Document& doc : cases) {
    const std::string json = document_to_pretty_json(doc);
    for (const std::size_t part : {1, 5, 64, 4096}) {
      testing::PartsSink sink;
      write_pretty_json(doc, sink, part);
      EXPECT_EQ(sink.text(), json) << part;
      for (const std::string& written : sink.parts) EXPECT_LE(written.size(), part + 6 * part + 256) << part;
    }
  }
}

// 1,000 levels each of admonitions, list items and arrays inside render hints are written on a 128
// KiB stack. For this to work, the writer must not use the call stack for each level of nesting.
TEST(DocumentJson, NestingOfEveryKindCostsNoCallStack) {
  constexpr std::size_t depth = 1'000;
  AdmonitionNode admonition{"note", {}, std::nullopt, "a"};
  ListItemNode item{"bottom", {}, "i"};
  JsonValue value = "bottom";
  for (std::size_t level = 1; level < depth; ++level) {
    AdmonitionNode outer{"note", {}, std::nullopt, "a"};
    outer.children.push_back(std::move(admonition));
    admonition = std::move(outer);
    ListItemNode outer_item{"t", {}, "i"};
    outer_item.children.push_back(std::move(item));
    item = std::move(outer_item);
    JsonArray array;
    array.push_back(std::move(value));
    value = JsonValue(std::move(array));
  }
  admonition.render_hints = RenderHints{{"deep", std::move(value)}};
  Document doc;
  doc.children.push_back(
      testing::section("", "", 1, "", {std::move(admonition), testing::bullet_list("bl", {std::move(item)})}));
  std::string json;
  on_small_stack([&] { json = document_to_pretty_json(doc); }, 128 * 1024);
  // Each list item level adds two indent steps. The innermost item's members sit at 2*1000+5
  // steps, which is 8010 spaces. The 999 arrays add one step each above "deep" at step 6, so
  // "bottom" sits at 1005 steps.
  const std::string bottom_item = "\n" + std::string(2 * (2 * depth + 5), ' ') + "\"text\": \"bottom\",\n";
  const std::string bottom_value = "\n" + std::string(2 * (depth + 5), ' ') + "\"bottom\"\n";
  EXPECT_NE(json.find(bottom_item), std::string::npos);
  EXPECT_NE(json.find(bottom_value), std::string::npos);
  EXPECT_TRUE(json.ends_with("\n  ],\n  \"node_id\": \"doc\"\n}"));
}

// The text of 100,000 nested admonitions would take hundreds of gigabytes: it goes out in parts
// as it is made, so what is held at once is a part and the nesting, never the text.
TEST(DocumentJson, TextTooLargeToHoldGoesOutInParts) {
  const Document doc = deep_document(100'000);
  struct Counting final : Sink {
    void write(std::string_view part) override {
      written += part.size();
      largest = std::max(largest, part.size());
      // Throwing stops the write once 64 MiB have gone out, long before the full text would have
      // been made.
      if (written > limit) throw Enough{};
    }
    struct Enough {};
    std::size_t written = 0, largest = 0, limit = std::size_t{1} << 26;
  } sink;
  try {
    write_pretty_json(doc, sink, 1 << 16);
  } catch (const Counting::Enough&) {
  }
  // More than the limit was written, so the throw is what ended the write. Every part stayed under
  // 1 MiB, even though the part size asked for was 64 KiB.
  EXPECT_GT(sink.written, std::size_t{1} << 26);
  EXPECT_LT(sink.largest, std::size_t{1} << 20);
}

}  // namespace
}  // namespace scrivlet::document

#include "document/json_writer.hpp"
#include "document/number_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace scrivlet::document {
namespace {

std::string json_double(double value) {
  std::string out;
  append_json_double(out, value);
  return out;
}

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

TEST(JsonString, EscapesOnlyQuoteBackslashAndControls) {
  std::string out;
  append_json_string(out, std::string("a\"b\\c\b\f\n\r\t\x01\x1f\x1b\x7f</\xC3\xA9", 18) + std::string(1, '\0'));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\b\\f\\n\\r\\t\\u0001\\u001f\\u001b\x7f</\xC3\xA9\\u0000\"");
}

TEST(DocumentJson, LayoutMemberOrderAndOmissions) {
  Document doc;
  doc.cover = DocumentCover{"cover", "T", "", "", {{"Version", "v1"}, {"_comments", "a\nb"}}};
  doc.title = "T";
  doc.metadata = {{"_comments", "a\nb"}, {"Version", "v1"}};
  SectionNode section;
  section.number = "1.";
  section.title = "Intro";
  section.level = 1;
  section.node_id = "sec-1";
  section.source = SourceInfo{3};
  section.children.push_back(
      BulletListNode{{ListItemNode{"a", {ListItemNode{"b", {}, "li-1.-b0-1"}}, "li-1.-b0-0"}}, "bl-1.-0"});
  FigureNode figure;
  figure.src = "x.png";
  figure.render_hints = RenderHints{};
  section.children.push_back(figure);
  TableNode table;
  table.columns = std::vector<std::string>{};
  table.node_id = "t";
  section.children.push_back(table);
  doc.children.push_back(section);
  SectionNode empty;
  empty.number = "2";
  empty.title = "Empty";
  empty.level = 200;
  empty.node_id = "sec-2";
  doc.children.push_back(empty);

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

TEST(DocumentJson, RenderHintValuesAndOtherKinds) {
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

}  // namespace
}  // namespace scrivlet::document

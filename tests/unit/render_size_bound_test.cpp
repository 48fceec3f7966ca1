// The page's buffer is reserved once from a bound worked out before writing; a bound that
// falls short makes the buffer grow, holding the old and the new copy at once. So the bound
// must hold at every moment of writing: the page's capacity must stay what was reserved.

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "parser/parser.hpp"
#include "render/page.hpp"
#include "render/size_bound.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

using namespace document;
using testing::item;
using testing::paragraph;
using testing::section;

// Sections at three levels with paragraphs full of links, lists, and one block of every kind
// the sidecar adds, as a generated benchmark document has them.
Document long_document(int sections) {
  Document doc;
  doc.title = "Benchmark & {co}";  // made whole, in the room reserved for it
  doc.subtitle = "<sub>";
  doc.description = "one\ntwo";
  doc.metadata = {{"Author", "A"}, {"Version", "v1"}};
  const std::string words =
      "alpha beta https://example.com/docs/1/2 gamma \"delta\" www.example.org/3 epsilon & zeta a.io b.co, c.de.";
  for (int k = 0; k < sections; ++k) {
    SectionNode s = section(std::to_string(k + 1) + ".", "Section <" + std::to_string(k) + ">",
                            static_cast<std::uint8_t>(1 + k % 3), "sec-" + std::to_string(k));
    s.children.push_back(paragraph(words + words));
    s.children.push_back(paragraph("Lead line\n" + words));
    s.children.push_back(testing::bullet_list("bl", {item("a.io", {item(words, {item("x")})}), item("b")}));
    s.children.push_back(testing::ordered_list("ol", {item("one\ntwo"), item(words)}));
    switch (k % 5) {
      case 0: s.children.push_back(FigureNode{"missing.png", "Alt \"x\"", "Cap", "50%", std::nullopt, "f"}); break;
      case 1:
        s.children.push_back(CodeBlockNode{"c++", "if (a < b && c) {\n  x = \"y\";\n}\n", "Code", std::nullopt, "c"});
        break;
      case 2:
        s.children.push_back(
            TableNode{"1,2,3\n\n4\n<5>,&", "T", std::vector<std::string>{"a", "b<"}, std::nullopt, "t"});
        s.children.push_back(TableNode{"1,2,3,4,5\n,\n\n", std::nullopt, std::nullopt, std::nullopt, "t2"});
        break;
      case 3:
        s.children.push_back(AdmonitionNode{"WARNING", {paragraph(words), paragraph("x")}, std::nullopt, "a"});
        break;
      default: s.children.push_back(item("stray\nitem")); break;
    }
    doc.children.push_back(std::move(s));
  }
  return doc;
}

// The densest output per byte of text: the shortest links and the longest entities.
Document dense_document() {
  Document doc;
  doc.title = "\"'\"'{";
  std::string links;
  for (int k = 0; k < 2000; ++k) links += "a.bc x.io/&&\" ";
  std::string quotes(5000, '"');
  SectionNode s = section("1", quotes, 1, "");
  s.children.push_back(paragraph(links));
  s.children.push_back(paragraph(quotes + "\n" + links));
  s.children.push_back(testing::bullet_list("bl", {item(links, {item(quotes)})}));
  s.children.push_back(CodeBlockNode{quotes, quotes, quotes, std::nullopt, "c"});
  doc.children.push_back(std::move(s));
  return doc;
}

// Templates that stand their slots several times, or not at all.
TemplateSet repeating_templates() {
  TemplateSet t = builtin_templates();
  t[TemplateKind::kSection] = "<s>{TITLE}{TITLE}{CONTENT}{CONTENT}{ANCHOR}</s>";
  t[TemplateKind::kParagraph] = "{TEXT}|{TEXT}|{TEXT}";
  t[TemplateKind::kList] = "<{TAG}>{ITEMS}{ITEMS}</{TAG}>";
  t[TemplateKind::kAdmonition] = "<a>{TITLE}</a>";  // the content stands nowhere, but is written before it is dropped
  t[TemplateKind::kLayout] = "{OUTLINE}{CONTENT}{OUTLINE}{CONTENT}";
  t[TemplateKind::kBase] = "{TITLE}{HEADER}{HEADER}{BODY}";
  t[TemplateKind::kCodeBlock] = "{CONTENT}{CODE}{CONTENT}";
  t[TemplateKind::kTable] = "{TABLE}{TABLE}{DATA_SOURCE}";
  return t;
}

// A parsed text with what the inline pass makes most of: links, quotes and ampersands, in
// paragraphs of one and of several lines and in nested and ordered list items. Its title's
// "{" keeps the page from going out in parts: it is made whole, in the room reserved for it.
std::string long_text(int sections) {
  const std::string words =
      "alpha beta https://example.com/docs/1/2 gamma \"delta\" www.example.org/3 epsilon & zeta a.io b.co, c.de.";
  std::string text = "Benchmark & {co}\n\n<sub>\n\n Author: A\n Version: v2026.12.12\n\n";
  for (int k = 0; k < sections; ++k) {
    text += std::to_string(k + 1) + (k % 3 == 0 ? ". " : " ") + "Section <" + std::to_string(k) + ">\n\n";
    text += words + words + "\n\nLead line\n" + words + "\n\n";
    text += "- a.io\n  - " + words + "\n    - x\n- b\n\n1) one\n2) " + words + "\n\n";
  }
  return text;
}

// The densest parsed text: list items and a paragraph of the shortest links and the longest
// entities; made whole, like long_text's.
std::string dense_text() {
  std::string links;
  for (int k = 0; k < 500; ++k) links += "a.bc x.io/&&\" ";
  const std::string quotes(2000, '"');
  std::string text = "\"'\"'{\n\n Author: A\n Version: v2026.12.12\n\n1 " + quotes + "\n\n";
  for (int k = 0; k < 4; ++k) text += "- " + links + "x\n  - " + quotes + "\n    - " + links + "x\n";
  text += "\n1) " + quotes + "\n2) " + links + "x\n\n" + quotes + "\n" + links + "x\n";
  return text;
}

// The capacity a string is given when `request` is reserved, as the page's buffer is, or none
// where it cannot be had. A reservation gives at least the request, and may give more.
std::optional<std::size_t> reserved_capacity(std::size_t request) {
  std::string buffer;
  try {
    buffer.reserve(request);
  } catch (const std::length_error&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return buffer.capacity();
}

// The page of a source (a tree or a parsed text's flat form) with the given templates keeps
// within its bound and in the room reserved for it. tight: the page keeps what it writes, so
// the bound is not far above it.
template <class Source>
void expect_page_within_bound(const char* name, const Source& source, const TemplateSet& templates, bool tight = true) {
  for (const bool outline : {true, false}) {
    RenderSettings settings;
    settings.outline_enabled = outline;
    settings.header_left = "{metadata.author}";
    testing::MemoryAssetResolver assets;
    const FillCuts cuts(templates);
    const std::string page = Page(source, templates, settings).text(assets);
    const std::size_t bound = page_size_bound(source, cuts, settings, assets);
    EXPECT_LE(page.size(), bound) << name;
    const std::size_t worst = page_size_bound(source, cuts, settings, assets, TextCount::kWorstCase);
    EXPECT_LE(bound, worst) << name;
    // The buffer kept the room reserved for it: from the bound that reads no text where the
    // address space has no limit, else from the tighter one. Had it grown past its reservation,
    // its capacity would be more than either reservation gives.
    const std::size_t capacity = page.capacity();
    EXPECT_TRUE(capacity == reserved_capacity(page_room(worst)) || capacity == reserved_capacity(page_room(bound)))
        << name << ": " << capacity;
    // Reserved address space is not memory, but a bound far above the page would still
    // make a build fail under an address-space limit that the page itself fits in.
    if (tight) {
      EXPECT_LE(bound, 8 * page.size() + 4096) << name;
    }
  }
}

TEST(PageSizeBound, HoldsAtEveryMomentOfWriting) {
  struct Case {
    const char* name;
    Document document;
    TemplateSet templates;
    bool tight = true;
  };
  const Case cases[] = {
      {"long document", long_document(60), builtin_templates()},
      {"dense text", dense_document(), builtin_templates()},
      {"repeated and missing slots", long_document(20), repeating_templates()},
      // Sections' blocks and lists' items are written before the fills that hold them nowhere
      // drop them.
      {"empty block templates", long_document(5),
       [] {
         TemplateSet t;
         t[TemplateKind::kBase] = builtin_templates()[TemplateKind::kBase];
         return t;
       }(),
       false},
  };
  for (const Case& c : cases) expect_page_within_bound(c.name, c.document, c.templates, c.tight);
}

TEST(PageSizeBound, HoldsForAParsedTextsFlatForm) {
  const std::string text = long_text(60);
  const auto flat = parser::parse_flat_text(text);
  ASSERT_TRUE(flat) << flat.error().message();
  expect_page_within_bound("parsed text", *flat, builtin_templates());
  expect_page_within_bound("parsed text, repeated and missing slots", *flat, repeating_templates());
  const std::string dense = dense_text();
  const auto dense_flat = parser::parse_flat_text(dense);
  ASSERT_TRUE(dense_flat) << dense_flat.error().message();
  expect_page_within_bound("dense parsed text", *dense_flat, builtin_templates());
  expect_page_within_bound("dense parsed text, repeated and missing slots", *dense_flat, repeating_templates());
}

// A page that goes out in parts holds at most one section and less than a part of those before
// it at once: its buffer, reserved before the first part, must never move, and no part may
// outgrow the bound it was reserved from. The texts lose their "{" so that they go out in parts.
TEST(PagePartsBound, HoldsForEveryPartAndTheBufferNeverMoves) {
  struct PointerSink final : Sink {
    void write(std::string_view part) override { parts.push_back(part); }
    std::vector<std::string_view> parts;
  };
  const auto braceless = [](std::string text) {
    std::replace(text.begin(), text.end(), '{', '(');
    return text;
  };
  // One section far larger than the rest, after them and before more.
  std::string large = long_text(3);
  large += "4 Large\n\n";
  for (int k = 0; k < 2000; ++k) large += "alpha a.io & \"b\" www.c.org/d\n";
  large += "\n5 After\n\nz\n";
  const std::string texts[] = {braceless(long_text(60)), braceless(dense_text()), braceless(large)};
  for (const std::string& text : texts) {
    const auto flat = parser::parse_flat_text(text);
    ASSERT_TRUE(flat) << flat.error().message();
    for (const TemplateSet& templates : {builtin_templates(), repeating_templates()}) {
      for (const bool outline : {true, false}) {
        RenderSettings settings;
        settings.outline_enabled = outline;
        settings.header_left = "{metadata.author}";
        testing::MemoryAssetResolver assets;  // no style sheets: files bring nothing
        const FillCuts cuts(templates);
        for (const std::size_t part : {std::size_t{1}, std::size_t{4096}}) {
          const std::size_t bound = page_parts_bound(*flat, cuts, settings, assets, part);
          EXPECT_LE(bound, page_parts_bound(*flat, cuts, settings, assets, part, TextCount::kWorstCase));
          PointerSink sink;
          Page(*flat, templates, settings).write(sink, assets, part);
          // The layout of the repeating templates holds its content twice: made whole.
          if (outline && templates[TemplateKind::kLayout] == repeating_templates()[TemplateKind::kLayout]) {
            EXPECT_EQ(sink.parts.size(), 1u);
            continue;
          }
          ASSERT_GT(sink.parts.size(), 1u) << part;
          for (const std::string_view written : sink.parts) {
            EXPECT_EQ(written.data(), sink.parts.front().data()) << part;
            EXPECT_LE(written.size(), bound) << part;
          }
        }
      }
    }
  }
}

// Every block kind with each optional field absent, present but empty, and present, in
// templates that repeat every slot: the page stays within its bound. A bound kept by hand beside
// the writers once counted a present but empty caption short.
TEST(PageSizeBound, HoldsForEveryKindWithEachOptionalFieldAbsentEmptyOrPresent) {
  using Text = std::optional<std::string>;
  const Text forms[] = {std::nullopt, std::string(), std::string("x\"<&")};
  std::vector<Node> blocks;
  for (const Text& a : forms) {
    blocks.push_back(AdmonitionNode{
        "Note", {paragraph("in")}, a ? std::optional<RenderHints>(RenderHints{{"title", *a}}) : std::nullopt, "ad"});
    blocks.push_back(TableNode{"1,2\n3", a, std::nullopt, std::nullopt, "t"});
    blocks.push_back(TableNode{"", a, std::vector<std::string>{}, std::nullopt, "t"});
    blocks.push_back(TableNode{"1", a, std::vector<std::string>{"c", ""}, std::nullopt, "t"});
    for (const Text& b : forms) {
      blocks.push_back(CodeBlockNode{a, "if (a < b) {}", b, std::nullopt, "c"});
      for (const Text& c : forms) blocks.push_back(FigureNode{"f.png", a, b, c, std::nullopt, "f"});
    }
  }
  blocks.push_back(paragraph(""));
  blocks.push_back(paragraph("one\ntwo"));
  blocks.push_back(item("", {item("")}));
  blocks.push_back(testing::bullet_list("bl", {}));
  Document doc;
  doc.title = "{T}";  // made whole, in the room reserved for it
  doc.children.push_back(section("1", "", 1, "", blocks));
  doc.children.push_back(section("2", "S", 1, "sec-2", blocks));
  TemplateSet repeated;
  const auto thrice = [](std::span<const std::string_view> slots) {
    std::string text = "<t>";
    for (int k = 0; k < 3; ++k) {
      for (const std::string_view slot : slots) text += slot;
    }
    return text;
  };
  repeated[TemplateKind::kBase] = builtin_templates()[TemplateKind::kBase];
  repeated[TemplateKind::kLayout] = builtin_templates()[TemplateKind::kLayout];
  repeated[TemplateKind::kHeader] = thrice(kHeaderSlots);
  repeated[TemplateKind::kSection] = thrice(kSectionSlots);
  repeated[TemplateKind::kParagraph] = thrice(kParagraphSlots);
  repeated[TemplateKind::kList] = thrice(kListSlots);
  repeated[TemplateKind::kFigure] = thrice(kFigureSlots);
  repeated[TemplateKind::kCodeBlock] = thrice(kCodeBlockSlots);
  repeated[TemplateKind::kAdmonition] = thrice(kAdmonitionSlots);
  repeated[TemplateKind::kTable] = thrice(kTableSlots);
  expect_page_within_bound("every kind, repeated slots", doc, repeated);
  expect_page_within_bound("every kind, built-in templates", doc, builtin_templates());
}

// The markup around an empty caption or width is all that such a block writes: a page of many,
// in templates that repeat only those slots, is nearly all markup, and its bound must count it
// in full.
TEST(PageSizeBound, CountsTheMarkupAroundEmptyFieldsInFull) {
  Document doc;
  doc.title = "{T}";  // made whole
  SectionNode s = section("1", "", 1, "s");
  for (int k = 0; k < 100; ++k) {
    s.children.push_back(FigureNode{"", "", "", "", std::nullopt, "f"});
    s.children.push_back(CodeBlockNode{std::nullopt, "", "", std::nullopt, "c"});
    s.children.push_back(TableNode{"", "", std::nullopt, std::nullopt, "t"});
  }
  doc.children.push_back(std::move(s));
  TemplateSet t;
  t[TemplateKind::kBase] = "{BODY}";
  t[TemplateKind::kSection] = "{CONTENT}";
  std::string figure, code, table;
  for (int k = 0; k < 10; ++k) {
    figure += "{CAPTION}{WIDTH_ATTR}";
    code += "{CAPTION}{LANGUAGE}";
    table += "{CAPTION}{TABLE}";
  }
  t[TemplateKind::kFigure] = figure;
  t[TemplateKind::kCodeBlock] = code;
  t[TemplateKind::kTable] = table;
  RenderSettings settings;
  settings.outline_enabled = false;
  settings.header_enabled = false;
  settings.cover_enabled = false;
  testing::MemoryAssetResolver assets;
  const std::string page = Page(doc, t, settings).text(assets);
  EXPECT_GT(page.size(), std::size_t{100'000});
  EXPECT_LE(page.size(), page_size_bound(doc, FillCuts(t), settings, assets));
}

// A title that holds its own placeholder twice doubles its admonition's fill at every level of
// nesting. The bound counts what the fills make of it: a page of a few levels fits in its bound
// and grows with it at the same rate, and one of sixty levels is refused at once, before any of
// it is made.
TEST(PageSizeBound, CountsWhatFillsMakeOfThePlaceholdersValuesBring) {
  const auto nested = [](int levels) {
    Node node = paragraph("x");
    for (int k = 0; k < levels; ++k) {
      node = AdmonitionNode{"note", {std::move(node)}, RenderHints{{"title", std::string("{TITLE}{TITLE}")}}, "a"};
    }
    Document doc;
    doc.title = "T";
    doc.children.push_back(section("1", "S", 1, "s", {std::move(node)}));
    return doc;
  };
  RenderSettings settings;
  testing::MemoryAssetResolver assets;
  const FillCuts cuts(builtin_templates());
  for (const int levels : {1, 4, 12}) {
    const Document doc = nested(levels);
    const std::string page = Page(doc, builtin_templates(), settings).text(assets);
    const std::size_t bound = page_size_bound(doc, cuts, settings, assets);
    EXPECT_LE(page.size(), bound) << levels;
    // Each level's titles are counted whole, though the next level replaces their placeholders:
    // twice the escaped bound of what the page keeps, at the most.
    EXPECT_LE(bound, 2 * 8 * page.size() + 4096) << levels;
  }
  const Document doc = nested(60);
  EXPECT_GT(page_size_bound(doc, cuts, settings, assets), std::size_t{1} << 60);
  EXPECT_THROW((void)Page(doc, builtin_templates(), settings).text(assets), std::bad_alloc);
}

}  // namespace
}  // namespace scrivlet::render

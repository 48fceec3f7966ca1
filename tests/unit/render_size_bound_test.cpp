// The page's buffer is reserved once from a bound worked out before writing; a bound that
// falls short makes the buffer grow, holding the old and the new copy at once. So the bound
// must hold at every moment of writing: the page's capacity must stay what was reserved.

#include <gtest/gtest.h>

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
  doc.title = "Benchmark & co";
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
      case 0:
        s.children.push_back(FigureNode{"missing.png", "Alt \"x\"", "Cap", "50%", std::nullopt, "f"});
        break;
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
      default:
        s.children.push_back(item("stray\nitem"));
        break;
    }
    doc.children.push_back(std::move(s));
  }
  return doc;
}

// The densest output per byte of text: the shortest links and the longest entities.
Document dense_document() {
  Document doc;
  doc.title = "\"'\"'";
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
  t.section = "<s>{TITLE}{TITLE}{CONTENT}{CONTENT}{ANCHOR}</s>";
  t.paragraph = "{TEXT}|{TEXT}|{TEXT}";
  t.list = "<{TAG}>{ITEMS}{ITEMS}</{TAG}>";
  t.admonition = "<a>{TITLE}</a>";  // the content stands nowhere, but is written before it is dropped
  t.layout = "{OUTLINE}{CONTENT}{OUTLINE}{CONTENT}";
  t.base = "{TITLE}{HEADER}{HEADER}{BODY}";
  t.code_block = "{CONTENT}{CODE}{CONTENT}";
  t.table = "{TABLE}{TABLE}{DATA_SOURCE}";
  return t;
}

TEST(PageSizeBound, HoldsAtEveryMomentOfWriting) {
  struct Case {
    const char* name;
    Document document;
    TemplateSet templates;
  };
  const Case cases[] = {
      {"long document", long_document(60), builtin_templates()},
      {"dense text", dense_document(), builtin_templates()},
      {"repeated and missing slots", long_document(20), repeating_templates()},
      {"empty block templates", long_document(5), [] {
         TemplateSet t;
         t.base = builtin_templates().base;
         return t;
       }()},
  };
  for (const Case& c : cases) {
    for (const bool outline : {true, false}) {
      RenderSettings settings;
      settings.outline_enabled = outline;
      settings.header_left = "{metadata.author}";
      testing::MemoryAssetResolver assets;
      const fills::FillCuts cuts(c.templates);
      const std::string page = render_document(c.document, c.templates, settings, assets);
      const std::size_t bound = page_size_bound(c.document, cuts, settings);
      EXPECT_LE(page.size(), bound) << c.name;
      const std::size_t worst = page_size_bound(c.document, cuts, settings, TextCount::kWorstCase);
      EXPECT_LE(bound, worst) << c.name;
      // The buffer kept the room reserved for it: from the bound that reads no text where the
      // address space has no limit, else from the tighter one. Had it grown, its capacity would
      // be neither.
      const std::size_t capacity = page.capacity();
      EXPECT_TRUE(capacity == page_room(c.document, cuts, settings, TextCount::kWorstCase) ||
                  capacity == page_room(c.document, cuts, settings, TextCount::kStops))
          << c.name << ": " << capacity;
      // Reserved address space is not memory, but a bound far above the page would still
      // make a build fail under an address-space limit that the page itself fits in.
      EXPECT_LE(bound, 8 * page.size() + 4096) << c.name;
    }
  }
}

}  // namespace
}  // namespace scrivlet::render

/*
 * Checks whole-page rendering: render_html with built-in templates, both in memory and from a
 * scratch directory with a sidecar. It also checks render::Page with marker templates whose
 * bracketed letters let part() cut out what each slot received. The Page fixture covers the intro,
 * outline and header switches, header values and placeholders, the order of asset reads, and the
 * order in which base slots are filled. Further tests require the parser's flat form to render the
 * same bytes as the tree made from it, whether the page is made whole or handed on in parts. A
 * final test renders a 100000-deep nesting on a small stack.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

#include "document/flat_to_tree.hpp"
#include "parser/parser.hpp"
#include "render/blocks.hpp"
#include "render/outline.hpp"
#include "render/page.hpp"
#include "render/page_head.hpp"
#include "render/render.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

using namespace document;
using testing::deep_document;
using testing::innermost;
using testing::item;
using testing::on_small_stack;
using testing::paragraph;
using testing::section;

// The page with the built-in templates and default settings up to the outline list: the head
// without style sheets, the header ribbon with the title in its centre, the outline's frame.
std::string builtin_page_top(const std::string& title, const std::string& header_right) {
  // The centre slot repeats the title and the right slot holds the Version metadata. The logo
  // image has an empty src and alt because no logo is set.
  return "<!doctype html>\n"
         "<html lang=\"en\">\n"
         "<head>\n"
         "  <meta charset=\"utf-8\"/>\n"
         "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
         "  <title>" +
         title +
         "</title>\n"
         "  \n  \n  \n  \n  \n  \n"
         "</head>\n"
         "<body>\n"
         "  <header class=\"svt-header\" id=\"header\">\n"
         "  <div class=\"svt-header-inner\">\n"
         "    <img class=\"svt-header-logo\" src=\"\" alt=\"\"/>\n"
         "    <div class=\"svt-header-text\">\n"
         "      <div class=\"svt-header-left\"></div>\n"
         "      <div class=\"svt-header-center\">" +
         title +
         "</div>\n"
         "      <div class=\"svt-header-right\">" +
         header_right +
         "</div>\n"
         "    </div>\n"
         "  </div>\n"
         "</header>\n"
         "  <div class=\"svt-shell\">\n"
         "  <div class=\"svt-layout\">\n"
         "    <aside class=\"svt-outline\">\n"
         "      <div class=\"svt-outline-title\">Outline</div>\n"
         "      <nav class=\"svt-outline-nav\">\n";
}

// No sections give an empty outline list, and a document with only a title gives an intro with
// just the h1.
const std::string kMinimalPage = builtin_page_top("Notes", "") +
                                 "        <ul class=\"svt-outline-tree\"></ul>\n"
                                 "      </nav>\n"
                                 "    </aside>\n"
                                 "\n"
                                 "    <main class=\"svt-content\">\n"
                                 "      <section class=\"svt-doc-intro\"><h1>Notes</h1></section>\n"
                                 "    </main>\n"
                                 "  </div>\n"
                                 "</div>\n"
                                 "</body>\n"
                                 "</html>\n";

TEST(RenderHtml, MinimalDocumentWithBuiltinTemplatesAndDefaults) {
  Document doc;
  doc.title = "Notes";
  doc.cover = DocumentCover{"cover", "Notes", "", "", {}};
  testing::MemoryAssetResolver assets;
  EXPECT_EQ(render_html(doc, assets), kMinimalPage);
}

class RenderHtmlFiles : public testing::ScratchDirTest {};

TEST_F(RenderHtmlFiles, NoSidecarDirectoryGivesBuiltinsAndNoStyles) {
  Document doc;
  doc.title = "Notes";
  doc.cover = DocumentCover{"cover", "Notes", "", "", {}};
  // Without a resolver, render_html reads from the scratch directory. There is no SIDECAR
  // directory there yet, so the page matches the in-memory one.
  EXPECT_EQ(render_html(doc), kMinimalPage);

  // The sidecar names a base template and a cover sheet by paths at the scratch root, while
  // reset.css is found at its default place under SIDECAR/css. Each sheet found is wrapped as
  // <style>, newline, text, newline, </style>. This base template has slots for only those two
  // sheets.
  testing::put("SIDECAR/sidecar.yaml", "render:\n  templates:\n    base: mine/base.html\n  css:\n    cover: c.css\n");
  testing::put("mine/base.html", "<title>{TITLE}</title>{CSS_RESET}{CSS_COVER}\n");
  testing::put("SIDECAR/css/reset.css", "*{}");
  testing::put("c.css", "x{}");
  EXPECT_EQ(render_html(doc), "<title>Notes</title><style>\n*{}\n</style><style>\nx{}\n</style>\n");
}

// A document with every node kind, nested lists, two section levels and a real image.
Document every_kind_document() {
  Document doc;
  // The title and subtitle carry markup characters to show escaping, and the description has a
  // line break and a URL. _comments is an ordinary metadata key that still appears in the intro.
  doc.title = "Guide & Tips";
  doc.subtitle = "A <short> tour";
  doc.description = "Line one\nsee https://x.org";
  doc.metadata = {{"Author", "Ann"}, {"Version", "1.0"}, {"_comments", "c"}};
  doc.cover = DocumentCover{"cover", doc.title, *doc.subtitle, *doc.description, doc.metadata};
  SectionNode s1 = section("1.", "Start", 1, "sec-1.");
  s1.children.push_back(ParagraphNode{"Lead\nmore example.com", "p-1.-0"});
  s1.children.push_back(testing::bullet_list("bl-1", {item("a", {item("a1")}), item("b")}));
  s1.children.push_back(testing::ordered_list("ol-1", {item("x", {item("y")})}));
  s1.children.push_back(FigureNode{"img/dot.png", "Alt", "Cap", "50%", std::nullopt, "fig"});
  SectionNode s2 = section("1.1", "Deeper", 2, "sec-1-1");
  s2.children.push_back(CodeBlockNode{std::nullopt, "if (a < b) {\n}\n", "Code", std::nullopt, "code"});
  s2.children.push_back(TableNode{"1,2\n3", std::nullopt, std::vector<std::string>{"a", "b"}, std::nullopt, "tab"});
  s2.children.push_back(
      AdmonitionNode{"NOTE", {paragraph("Inside {TITLE}")}, document::RenderHints{{"title", " Heads up "}}, "adm"});
  SectionNode s3 = section("2", "End", 1, "");
  // Inside a section the cover node writes nothing. The bare list item is written as an li of its
  // own, with no list around it.
  s3.children.push_back(CoverNode{"x", {}, "cov"});
  s3.children.push_back(item("solo"));
  doc.children = {s1, s2, s3};
  return doc;
}

TEST(RenderHtml, EveryNodeKindWithBuiltinTemplatesAndDefaults) {
  testing::MemoryAssetResolver assets;
  assets.files["img/dot.png"] = "\x89PNG";
  // In the expected text, "sec-1." becomes anchor "sec-1" and the id-less section 2 gets "2-end".
  // Level 1 uses h2 and level 2 uses h3. A section paragraph bolds its first line and links
  // example.com, while the intro description does neither. The list under an ordered item is a
  // bullet list. The image is inlined as a base64 data URI with the width as max-width, and the
  // short table row gets an empty cell. The trimmed admonition title also fills the paragraph's
  // literal {TITLE}.
  const std::string expected =
      builtin_page_top("Guide &amp; Tips", "1.0") +
      "        <ul class=\"svt-outline-tree\"><li><details open><summary><div class=\"svt-outline-row\"><span "
      "class=\"svt-outline-toggle\" aria-hidden=\"true\"></span><a class=\"svt-outline-link\" href=\"#sec-1\">1. "
      "Start</a></div></summary><ul><li><div class=\"svt-outline-row\"><span class=\"svt-outline-spacer\" "
      "aria-hidden=\"true\"></span><a class=\"svt-outline-link\" href=\"#sec-1-1\">1.1 "
      "Deeper</a></div></li></ul></details></li><li><div class=\"svt-outline-row\"><span class=\"svt-outline-spacer\" "
      "aria-hidden=\"true\"></span><a class=\"svt-outline-link\" href=\"#2-end\">2 End</a></div></li></ul>\n"
      "      </nav>\n"
      "    </aside>\n"
      "\n"
      "    <main class=\"svt-content\">\n"
      "      <section class=\"svt-doc-intro\"><h1>Guide &amp; Tips</h1><p class=\"cover-subtitle\" "
      "style=\"color:#5a6676;\">A &lt;short&gt; tour</p><p class=\"svt-paragraph\">Line one<br/>\n"
      "see https://x.org</p><ul class=\"svt-doc-meta\"><li><strong>Author</strong>: "
      "Ann</li><li><strong>Version</strong>: 1.0</li><li><strong>_comments</strong>: c</li></ul></section><section "
      "class=\"svt-section lvl-1\" id=\"sec-1\">\n"
      "  <h2 class=\"svt-section-title\">\n"
      "    <span class=\"svt-secnum\">1.</span>\n"
      "    <span class=\"svt-title\">Start</span>\n"
      "  </h2>\n"
      "  <div class=\"svt-section-body\">\n"
      "    <p class=\"svt-paragraph\"><strong>Lead</strong><br/>\n"
      "more <a href=\"https://example.com\" target=\"_blank\" rel=\"noopener noreferrer\">example.com</a></p><ul "
      "class=\"svt-list svt-bullet-list\">\n"
      "<li><strong>a</strong>\n"
      "<ul class=\"svt-list svt-bullet-list\">\n"
      "<li>a1</li>\n"
      "</ul>\n"
      "</li>\n"
      "<li>b</li>\n"
      "\n"
      "</ul><ol class=\"svt-list svt-ordered-list\">\n"
      "<li>x\n"
      "<ul class=\"svt-list svt-bullet-list\">\n"
      "<li>y</li>\n"
      "</ul>\n"
      "</li>\n"
      "\n"
      "</ol><figure class=\"svt-figure\">\n"
      "  <img class=\"svt-figure-img\" src=\"data:image/png;base64,iVBORw==\" alt=\"Alt\" style=\"max-width:50%;\"/>\n"
      "  <figcaption class=\"svt-figure-caption\">Cap</figcaption>\n"
      "</figure>\n"
      "  </div>\n"
      "</section><section class=\"svt-section lvl-2\" id=\"sec-1-1\">\n"
      "  <h3 class=\"svt-section-title\">\n"
      "    <span class=\"svt-secnum\">1.1</span>\n"
      "    <span class=\"svt-title\">Deeper</span>\n"
      "  </h3>\n"
      "  <div class=\"svt-section-body\">\n"
      "    <div class=\"svt-codeblock\">\n"
      "  <div class=\"svt-codeblock-caption\">Code</div>\n"
      "  <pre class=\"svt-pre\"><code class=\"svt-code language-plain\">if (a &lt; b) {\n"
      "}\n"
      "</code></pre>\n"
      "</div><div class=\"svt-table\">\n"
      "  \n"
      "  <div class=\"svt-table-scroll\">\n"
      "    <table "
      "class=\"svt-table-inner\"><thead><tr><th>a</th><th>b</th></tr></thead><tbody><tr><td>1</td><td>2</td></"
      "tr><tr><td>3</td><td></td></tr></tbody></table>\n"
      "  </div>\n"
      "</div><aside class=\"svt-admonition svt-admonition-note\">\n"
      "  <div class=\"svt-admonition-title\">Heads up</div>\n"
      "  <div class=\"svt-admonition-body\"><p class=\"svt-paragraph\">Inside Heads up</p></div>\n"
      "</aside>\n"
      "  </div>\n"
      "</section><section class=\"svt-section lvl-1\" id=\"2-end\">\n"
      "  <h2 class=\"svt-section-title\">\n"
      "    <span class=\"svt-secnum\">2</span>\n"
      "    <span class=\"svt-title\">End</span>\n"
      "  </h2>\n"
      "  <div class=\"svt-section-body\">\n"
      "    <li><strong>solo</strong></li>\n"
      "\n"
      "  </div>\n"
      "</section>\n"
      "    </main>\n"
      "  </div>\n"
      "</div>\n"
      "</body>\n"
      "</html>\n";
  EXPECT_EQ(render_html(every_kind_document(), assets), expected);
}

// Small templates that show where each part of the page went.
TemplateSet marker_templates() {
  // Starting from the built-ins keeps every other block template. The four replaced ones wrap each
  // slot in a letter and brackets, and part() cuts out what lands between them.
  TemplateSet t = builtin_templates();
  t[TemplateKind::kBase] =
      "T[{TITLE}]H[{HEADER}]B[{BODY}]C[{CSS_RESET}|{CSS_VARIABLES}|{CSS_LAYOUT}|{CSS_BLOCKS}|{CSS_HEADER}|{CSS_COVER}]";
  t[TemplateKind::kLayout] = "L[{OUTLINE_TITLE}|{OUTLINE}|{CONTENT}]";
  t[TemplateKind::kHeader] = "R[{HEADER_SVG_SRC}|{HEADER_LEFT}|{HEADER_CENTER}|{HEADER_RIGHT}]";
  t[TemplateKind::kParagraph] = "P[{TEXT}]";
  return t;
}

class Page : public ::testing::Test {
 protected:
  Page() {
    doc.title = "Doc";
    doc.metadata = {{"Author", "Ann"}, {"Version", "1"}};
  }
  // A new Page is built on every call, so changes to doc, templates, settings or assets between
  // calls take effect.
  std::string page() { return render::Page(doc, templates, settings).text(assets); }
  // The text inside the brackets after name, which may hold nested brackets.
  std::string part(const std::string& name) {
    const std::string html = page();
    const std::size_t start = html.find(name + "[");
    if (start == std::string::npos) return "<absent>";
    // i starts on the opening bracket, so depth becomes 1 at once and the loop stops at the
    // bracket that closes it; "R[||Doc|1]" gives "||Doc|1". With no closing bracket the rest of
    // the page is returned.
    std::size_t depth = 0, i = start + name.size();
    for (; i < html.size(); ++i) {
      if (html[i] == '[') ++depth;
      if (html[i] == ']' && --depth == 0) break;
    }
    return html.substr(start + name.size() + 1, i - start - name.size() - 1);
  }

  Document doc;
  TemplateSet templates = marker_templates();
  RenderSettings settings;
  testing::MemoryAssetResolver assets;
};

TEST_F(Page, ThreeSwitchesDecideIntroOutlineAndHeader) {
  doc.children = {section("1", "S", 1, "s", {paragraph("x")})};
  const std::string sec = testing::block_html(doc.children[0], templates, settings, assets);
  // By default the body is the layout holding the outline title "Outline", then the outline at its
  // default depth, then the intro and the section's own markup.
  EXPECT_EQ(part("B"), "L[Outline|" + testing::outline_html(doc.children, std::nullopt) + "|" +
                           testing::intro_html(doc) + sec + "]");
  // Header slots are logo, left, centre and right: here there is no logo and no left value, the
  // title fills the centre and the Version metadata fills the right.
  EXPECT_EQ(part("H"), "R[||Doc|1]");

  struct Case {
    const char* name;
    void (*change)(RenderSettings&);
    bool intro, layout, header;
  };
  // Each switch is off by its setting or by a components entry with the exact name. "Header"
  // differs in case and "cover" is not the intro's name, so the last case changes nothing.
  const Case cases[] = {
      {"all on", [](RenderSettings& h) { h.cover_enabled = h.outline_enabled = h.header_enabled = true; }, true, true,
       true},
      {"cover off", [](RenderSettings& h) { h.cover_enabled = false; }, false, true, true},
      {"intro component off", [](RenderSettings& h) { h.components["document_intro"] = false; }, false, true, true},
      {"outline off", [](RenderSettings& h) { h.outline_enabled = false; }, true, false, true},
      {"outline component off", [](RenderSettings& h) { h.components["outline"] = false; }, true, false, true},
      {"header off", [](RenderSettings& h) { h.header_enabled = false; }, true, true, false},
      {"header component off", [](RenderSettings& h) { h.components["header"] = false; }, true, true, false},
      {"other names",
       [](RenderSettings& h) {
         h.components = {{"Header", false}, {"cover", false}};
       },
       true, true, true},
  };
  for (const auto& c : cases) {
    // Settings are reset before each case, so only that case's change applies.
    settings = RenderSettings{};
    c.change(settings);
    const std::string b = part("B");
    // Without the layout the body does not begin with L[, and without the header the H slot is
    // empty.
    EXPECT_EQ(b.starts_with("L[Outline|<ul class=\"svt-outline-tree\">"), c.layout) << c.name;
    EXPECT_EQ(b.find("<section class=\"svt-doc-intro\">") != std::string::npos, c.intro) << c.name;
    EXPECT_EQ(part("H"), c.header ? "R[||Doc|1]" : "") << c.name;
  }
}

TEST_F(Page, BodyWithoutOutlineGoesStraightIntoTheBase) {
  settings.outline_enabled = false;
  settings.cover_enabled = false;
  doc.children = {section("1", "S", 1, "s", {paragraph("a {BODY} b")}), section("2", "E", 1, "e")};
  std::string expected;
  for (const auto& child : doc.children) {
    expected += testing::block_html(child, templates, settings, assets);
  }
  EXPECT_NE(expected.find("P[a {BODY} b]"), std::string::npos);
  // With neither outline nor intro the body is only the blocks in order. The base leaves the
  // paragraph's literal {BODY} inside them as written.
  EXPECT_EQ(part("B"), expected);
  // Through the layout the literal {BODY} is emptied.
  settings.outline_enabled = true;
  EXPECT_NE(part("B").find("P[a  b]"), std::string::npos);
}

TEST_F(Page, HeaderValuesSettingsMetadataAndFallbacks) {
  struct Case {
    const char* name;
    void (*change)(RenderSettings&, Document&);
    const char* header;
  };
  // A value that is only a {metadata.*} placeholder, once white space is trimmed, is resolved. One
  // with other text around it stays literal, and one of spaces only is kept as written.
  // HeaderLeft, HeaderCenter, HeaderRight and HeaderSvgSrc metadata fill the slots when the
  // settings give nothing. An empty HeaderCenter keeps the centre empty rather than taking the
  // title. If all three text slots come out empty, the whole ribbon is left out.
  const Case cases[] = {
      {"defaults", [](RenderSettings&, Document&) {}, "R[||Doc|1]"},
      {"placeholder", [](RenderSettings& h, Document&) { h.header_left = "{metadata.author}"; }, "R[|Ann|Doc|1]"},
      {"placeholder with spaces", [](RenderSettings& h, Document&) { h.header_left = " \t{metadata.author}\xC2\xA0"; },
       "R[|Ann|Doc|1]"},
      {"placeholder inside text", [](RenderSettings& h, Document&) { h.header_left = "by {metadata.author}"; },
       "R[|by {metadata.author}|Doc|1]"},
      {"spaces only", [](RenderSettings& h, Document&) { h.header_right = "  "; }, "R[||Doc|  ]"},
      {"escaped", [](RenderSettings& h, Document&) { h.header_center = "<b>&"; }, "R[||&lt;b&gt;&amp;|1]"},
      {"metadata entries",
       [](RenderSettings&, Document& d) {
         d.metadata = {{"HeaderLeft", "L"}, {"HeaderCenter", ""}, {"HeaderRight", "R"}, {"HeaderSvgSrc", "no.svg"}};
       },
       "R[no.svg|L||R]"},
      {"no version", [](RenderSettings&, Document& d) { d.metadata.clear(); }, "R[||Doc|]"},
      {"cover metadata and title win",
       [](RenderSettings&, Document& d) {
         // A cover with a title and non-empty metadata takes over: its title goes to the centre
         // and its Version, 2, to the right.
         d.cover = DocumentCover{"cover", "Cover T", "", "", {{"Version", "2"}}};
       },
       "R[||Cover T|2]"},
      {"empty cover metadata and title fall back",
       [](RenderSettings&, Document& d) {
         d.cover = DocumentCover{"cover", "", "", "", {}};
       },
       "R[||Doc|1]"},
      {"all empty: no ribbon",
       [](RenderSettings& h, Document&) { h.header_left = h.header_center = h.header_right = "{metadata.status}"; },
       ""},
      {"logo setting as written",
       [](RenderSettings& h, Document& d) {
         // The logo setting wins over HeaderSvgSrc. With a leading space the path is not found in
         // assets and is written as given, while the readable img/l.svg in the next case is
         // inlined as an SVG data URI.
         h.header_logo = " img/l.svg";
         d.metadata["HeaderSvgSrc"] = "other.svg";
       },
       "R[ img/l.svg||Doc|1]"},
      {"readable logo", [](RenderSettings& h, Document&) { h.header_logo = "img/l.svg"; },
       "R[data:image/svg+xml;base64,PHN2Zy8+||Doc|1]"},
      {"a left value holding a later placeholder",
       [](RenderSettings& h, Document&) { h.header_left = "x{HEADER_RIGHT}"; }, "R[|x1|Doc|1]"},
  };
  // The last case shows the header slots are filled in order. A {HEADER_RIGHT} put in by the left
  // value is then replaced by the right value, 1.
  assets.files["img/l.svg"] = "<svg/>";
  for (const auto& c : cases) {
    settings = RenderSettings{};
    // doc is rebuilt as well, since some cases edit it.
    doc = Document{};
    doc.title = "Doc";
    doc.metadata = {{"Author", "Ann"}, {"Version", "1"}};
    c.change(settings, doc);
    EXPECT_EQ(part("H"), c.header) << c.name;
  }
}

TEST_F(Page, ResolvePlaceholderKeys) {
  doc.subtitle = "Sub";
  // The cover's metadata is non-empty, so it stands in for the document's. {metadata.author} finds
  // no Author there and gives an empty string, even though the fixture has Author Ann.
  doc.cover = DocumentCover{"cover", "Cover T", "", "", {{"Status", "draft"}, {"Language", "en"}, {"Version", "3"}}};
  // Keys match in lower case only and must fill the whole trimmed value; anything else comes back
  // unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"{metadata.title}", "Cover T"},   {"{metadata.author}", ""},
      {"{metadata.status}", "draft"},    {"{metadata.version}", "3"},
      {"{metadata.language}", "en"},     {"{metadata.subtitle}", "Sub"},
      {"{metadata.description}", ""},    {"{METADATA.TITLE}", "{METADATA.TITLE}"},
      {" {metadata.title} ", "Cover T"}, {"v{metadata.version}", "v{metadata.version}"},
  };
  for (const auto& [value, result] : cases) EXPECT_EQ(resolve_placeholder(value, doc), result) << value;
  // With the cover title empty, {metadata.title} falls back to the document's title.
  doc.cover->title = "";
  EXPECT_EQ(resolve_placeholder("{metadata.title}", doc), "Doc");
}

// A page made whole reads its blocks' images, then the header's logo, then the style sheets; one
// that goes out in parts (no "{" in its texts) writes the style sheets first, so reads them first.
TEST_F(Page, HeaderOffReadsNoLogoAndFilesAreReadInPageOrder) {
  settings.header_logo = "logo.png";
  settings.css.cover = "cover.css";
  const std::vector<std::string> css = {"SIDECAR/css/reset.css", "SIDECAR/css/variables.css", "SIDECAR/css/layout.css",
                                        "SIDECAR/css/blocks.css", "SIDECAR/css/header.css"};
  const auto joined = [](std::initializer_list<std::vector<std::string>> lists) {
    std::vector<std::string> all;
    for (const auto& list : lists) all.insert(all.end(), list.begin(), list.end());
    return all;
  };
  for (const bool whole : {true, false}) {
    // The brace in the section title is what makes the page whole here. fig.png is not in assets,
    // yet its read is still logged.
    doc.children = {section("1", whole ? "{S}" : "S", 1, "s", {FigureNode{"fig.png", {}, {}, {}, {}, "f"}})};
    // With no header setting the header is on, so the logo is read.
    settings.header_enabled = std::nullopt;
    settings.css.cover = "cover.css";
    assets.reads.clear();
    (void)page();
    // The five sidecar sheets are read at their default paths whether or not they exist.
    EXPECT_EQ(assets.reads, whole ? joined({{"fig.png", "logo.png"}, css, {"cover.css"}})
                                  : joined({{"logo.png"}, css, {"cover.css", "fig.png"}}))
        << whole;
    // With the header off the logo is not read, and an empty cover path reads nothing.
    settings.header_enabled = false;
    settings.css.cover = "";
    assets.reads.clear();
    (void)page();
    EXPECT_EQ(assets.reads, whole ? joined({{"fig.png"}, css}) : joined({css, {"fig.png"}})) << whole;
  }
}

TEST_F(Page, StyleBlocksAndTheBasePairOrder) {
  assets.files["SIDECAR/css/reset.css"] = "r";
  assets.files["SIDECAR/css/blocks.css"] = "b";
  assets.files["SIDECAR/css/header.css"] = "\xFF";
  settings.outline_enabled = false;
  settings.cover_enabled = false;
  doc.title = "{HEADER}";
  doc.children = {section("1", "S", 1, "s", {paragraph("1{CSS}{COVER}{SCRIPTS}{TABLE_CSS}2 {CSS_BLOCKS} {TITLE}")})};
  const std::string html = page();
  // Only reset and blocks produce style blocks. The missing sheets and the header sheet's content
  // leave their slots empty.
  EXPECT_EQ(part("C"), "<style>\nr\n</style>|||<style>\nb\n</style>||");
  // In the paragraph, {CSS}, {COVER}, {SCRIPTS} and {TABLE_CSS} come out empty, and {CSS_BLOCKS},
  // filled after the body, gets the blocks sheet. {TITLE}, filled before the body was placed,
  // stays as written.
  EXPECT_NE(html.find("P[12 <style>\nb\n</style> {TITLE}]"), std::string::npos) << html;
  // The title is filled first, so its {HEADER} receives the ribbon.
  EXPECT_TRUE(html.starts_with("T[R[||{HEADER}|1]]H[R[||{HEADER}|1]]")) << html;
}

TEST_F(Page, OutlineTitleIsInsertedUnescaped) {
  settings.outline_title = "<em>Contents</em>";
  // The outline title's markup goes in as is. With no sections the outline is an empty list and
  // the content is the intro alone.
  EXPECT_EQ(part("L"), "<em>Contents</em>|<ul class=\"svt-outline-tree\"></ul>|" + testing::intro_html(doc));
  // {CONTENT} is filled after {OUTLINE_TITLE}, so a {CONTENT} in the title receives the section
  // and the layout starts with T and the section.
  settings.outline_title = "T{CONTENT}";
  settings.cover_enabled = false;
  doc.children = {section("1", "S", 1, "s", {paragraph("p")})};
  const std::string l = part("L");
  EXPECT_TRUE(l.starts_with("T<section class=\"svt-section lvl-1\" id=\"s\">")) << l;
}

TEST(DocumentIntro, TitleSubtitleDescriptionAndMetadata) {
  Document doc;
  doc.title = "A & B";
  EXPECT_EQ(testing::intro_html(doc), "<section class=\"svt-doc-intro\"><h1>A &amp; B</h1></section>");
  doc.subtitle = "";
  doc.description = "one <1>\ntwo https://x.org";
  // The intro lists metadata ordered by key, not as written, and keeps a newline inside a value as
  // it is. The description's newline becomes <br/> and its URL is not linked. An empty subtitle
  // still writes its paragraph.
  doc.metadata = {{"_comments", "c\nd"}, {"Version", "1"}, {"Key&", "<v>"}};
  // The cover's copies are not used here.
  doc.cover = DocumentCover{"cover", "Other", "Other", "Other", {{"Other", "x"}}};
  EXPECT_EQ(testing::intro_html(doc),
            "<section class=\"svt-doc-intro\"><h1>A &amp; B</h1><p class=\"cover-subtitle\" "
            "style=\"color:#5a6676;\"></p><p class=\"svt-paragraph\">one &lt;1&gt;<br/>\ntwo https://x.org</p>"
            "<ul class=\"svt-doc-meta\"><li><strong>Key&amp;</strong>: &lt;v&gt;</li><li><strong>Version</strong>: "
            "1</li><li><strong>_comments</strong>: c\nd</li></ul></section>");
}

// A build without a sidecar renders the parser's flat form instead of the tree it stands for:
// the two pages must be the same bytes whatever the templates and switches make of them.
TEST(FlatPage, IsTheTreesPageOnRandomDocuments) {
  struct Variant {
    const char* name;
    std::function<void(TemplateSet&, RenderSettings&)> set;
  };
  // The second variant repeats slots, leaves others out and puts the author placeholder in the
  // header, so both forms must agree on every fill.
  const Variant variants[] = {
      {"defaults", [](TemplateSet&, RenderSettings&) {}},
      {"repeated and missing slots",
       [](TemplateSet& t, RenderSettings& s) {
         t[TemplateKind::kSection] = "<s>{TITLE}{CONTENT}{SECNUM}{CONTENT}{ANCHOR}{LEVEL}{HLEVEL}</s>";
         t[TemplateKind::kList] = "<{TAG} class={LIST_CLASS}>{ITEMS}{ITEMS}</{TAG}>";
         t[TemplateKind::kParagraph] = "{TEXT}|{TEXT}";
         t[TemplateKind::kLayout] = "{OUTLINE}{CONTENT}{OUTLINE_TITLE}{OUTLINE}";
         t[TemplateKind::kBase] = "{TITLE}{BODY}{HEADER}{BODY}";
         s.header_left = "{metadata.author}";
       }},
      {"sections off", [](TemplateSet&, RenderSettings& s) { s.components["section"] = false; }},
      {"paragraphs and items off",
       [](TemplateSet&, RenderSettings& s) {
         s.components = {{"paragraph", false}, {"list_item", false}};
       }},
      {"lists off",
       [](TemplateSet&, RenderSettings& s) {
         s.components = {{"bullet_list", false}, {"ordered_list", false}};
       }},
      {"no outline, intro or header",
       [](TemplateSet&, RenderSettings& s) {
         s.outline_enabled = false;
         s.cover_enabled = false;
         s.header_enabled = false;
       }},
      {"outline one level deep", [](TemplateSet&, RenderSettings& s) { s.outline_max_depth = 1; }},
      {"outline five levels deep", [](TemplateSet&, RenderSettings& s) { s.outline_max_depth = 5; }},
  };
  testing::MemoryAssetResolver assets;
  std::mt19937 random(1213);
  // The 150 random documents come from a fixed seed. Each must parse, and its tree comes from
  // document::to_document.
  for (int round = 0; round < 150; ++round) {
    const std::string text = testing::random_text_document(random);
    const auto flat = parser::parse_flat_text(text);
    ASSERT_TRUE(flat) << flat.error().message() << "\n" << text;
    const Document tree = document::to_document(*flat);
    for (const Variant& variant : variants) {
      TemplateSet templates = builtin_templates();
      RenderSettings settings;
      variant.set(templates, settings);
      // The tree rendered whole is the reference both for the flat form and for either form handed
      // on with a second argument of 1.
      const std::string expected = render::Page(tree, templates, settings).text(assets);
      ASSERT_EQ(render::Page(*flat, templates, settings).text(assets), expected) << variant.name << "\n" << text;
      // Handed on after every block where the page goes out in parts.
      ASSERT_EQ(render::Page(*flat, templates, settings).text(assets, 1), expected) << variant.name << "\n" << text;
      ASSERT_EQ(render::Page(tree, templates, settings).text(assets, 1), expected) << variant.name << "\n" << text;
    }
  }
}

// A page goes out in parts only where nothing written before a section ends is read again:
// else it is made whole and handed on once. Either way it is the tree's page.
TEST(FlatPage, GoesOutInPartsOnlyWhereNothingWrittenIsNeededAgain) {
  const std::string cover = "T\n\n Author: A\n Version: v2024.01.31\n\n";
  const std::string plain =
      cover + "1 One\n\nText a.io & <b>.\n\n- x\n  - y\n\n2 Two\n\n1) z\n\n2.1 Three\n\nLead\nmore\n";
  // "{CSS_RESET}" in the body is filled by the plain fill of the base template.
  const std::string braced = cover + "1 One\n\nText {CSS_RESET}\n\n2 Two\n\nmore\n";
  struct Case {
    const char* name;
    const std::string& text;
    std::function<void(TemplateSet&, RenderSettings&)> set;
    bool in_parts;
  };
  // These expectations show that a brace in the document text, the outline title or the literal
  // text of any template makes the page whole. So does a layout or base that repeats or drops its
  // content. A section template may repeat or drop its content or repeat its slots, and the layout
  // may repeat its outline around the content; the page still goes out in parts.
  const Case cases[] = {
      {"plain text, built-in templates", plain, [](TemplateSet&, RenderSettings&) {}, true},
      {"sections and outline off", plain,
       [](TemplateSet&, RenderSettings& s) {
         s.components["section"] = false;
         s.outline_enabled = false;
       },
       true},
      {"a \"{\" in the text", braced, [](TemplateSet&, RenderSettings&) {}, false},
      {"a \"{\" in the outline title", plain, [](TemplateSet&, RenderSettings& s) { s.outline_title = "{TOC}"; },
       false},
      {"a \"{\" in the paragraph template's text", plain,
       [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kParagraph] = "{TEXT}{"; }, false},
      {"a \"{\" in the list template's text", plain,
       [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kList] = "<{TAG}>{ITEMS}{X}</{TAG}>"; }, false},
      // A section's fill ends before the page is handed on: it may copy or drop its content.
      {"the section's content twice", plain,
       [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kSection] = "<s>{CONTENT}{CONTENT}</s>"; }, true},
      {"the section's content nowhere", plain,
       [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kSection] = "<s>{TITLE}</s>"; }, true},
      {"a \"{\" in the section template's text", plain,
       [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kSection] = "<s>{{CONTENT}</s>"; }, false},
      {"the layout's content twice", plain,
       [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kLayout] = "{OUTLINE}{CONTENT}{CONTENT}"; }, false},
      {"the layout's content nowhere", plain,
       [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kLayout] = "{OUTLINE}"; }, false},
      // A value that stands again after the content is written again, its first copy gone.
      {"a section slot on both sides of the content", plain,
       [](TemplateSet& t, RenderSettings&) {
         t[TemplateKind::kSection] = "<s>{TITLE}{ANCHOR}{CONTENT}{TITLE}{ANCHOR}</s>";
       },
       true},
      {"the layout's outline on both sides of the content", plain,
       [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kLayout] = "{OUTLINE}{CONTENT}{OUTLINE}"; }, true},
      {"the base's body twice", plain, [](TemplateSet& t, RenderSettings&) { t[TemplateKind::kBase] = "{BODY}{BODY}"; },
       false},
      {"a base value that opens a placeholder", plain,
       [](TemplateSet& t, RenderSettings& s) {
         // With the header off, the base's stray CSS} after {HEADER} stays text and the page still
         // goes out in parts.
         t[TemplateKind::kBase] = "{TITLE}{HEADER}CSS}{BODY}";
         s.header_enabled = false;
       },
       true},
  };
  testing::MemoryAssetResolver assets;
  for (const Case& c : cases) {
    const auto flat = parser::parse_flat_text(c.text);
    ASSERT_TRUE(flat) << flat.error().message();
    TemplateSet templates = builtin_templates();
    RenderSettings settings;
    c.set(templates, settings);
    // Whatever the sink collects must equal the tree's page made whole.
    testing::PartsSink sink;
    render::Page(*flat, templates, settings).write(sink, assets, 1);
    EXPECT_EQ(sink.text(), render::Page(document::to_document(*flat), templates, settings).text(assets)) << c.name;
    // More than one part means the page was handed on in pieces.
    EXPECT_EQ(sink.parts.size() > 1, c.in_parts) << c.name << ": " << sink.parts.size() << " parts";
  }
}

TEST(RenderDepth, AHundredThousandNestedAdmonitionsInLinearTimeOnASmallStack) {
  // A 256 KiB stack cannot hold a call frame per level at this depth. The 10-second bound is a
  // coarse check that time does not grow much faster than the depth.
  constexpr std::size_t kDepth = 100000;
  const Document document = deep_document(kDepth);
  RenderSettings settings;
  // Outline, header and intro are off, so the page holds little besides the nested blocks.
  settings.outline_enabled = false;
  settings.header_enabled = false;
  settings.cover_enabled = false;
  testing::MemoryAssetResolver assets;
  std::string page;
  const auto start = std::chrono::steady_clock::now();
  on_small_stack([&] { page = render::Page(document, builtin_templates(), settings).text(assets); }, 256 * 1024);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

  const std::string open =
      "<aside class=\"svt-admonition svt-admonition-note\">\n  <div class=\"svt-admonition-title\">note</div>\n"
      "  <div class=\"svt-admonition-body\">";
  const std::string close = "</div>\n</aside>";
  const auto paragraph = [](const std::string& text) { return "<p class=\"svt-paragraph\">" + text + "</p>"; };
  std::string body;
  // The number counts from the innermost. The outermost admonition opens with "before 99999" and
  // is closed last, after "after 99999"; the innermost holds only "bottom".
  for (std::size_t level = kDepth - 1; level >= 1; --level) body += open + paragraph("before " + std::to_string(level));
  body += open + paragraph("bottom") + close;
  for (std::size_t level = 1; level < kDepth; ++level) body += paragraph("after " + std::to_string(level)) + close;
  // The first admonition opening in the page marks where the nesting starts. From there the page
  // must match body byte for byte.
  const std::size_t at = page.find(open);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(page.compare(at, body.size(), body), 0);
  // After the outermost admonition, the enclosing section's body closes.
  EXPECT_TRUE(page.substr(at + body.size()).starts_with("\n  </div>\n</section>"));
}

}  // namespace
}  // namespace scrivlet::render

/*
 * Tests block rendering. Each node fills the placeholders of its kind's template, and
 * bar_templates lays every placeholder out between bars, so one string shows all the values. The
 * Blocks fixture holds the templates, settings whose components map switches node kinds off, and
 * an in-memory asset resolver that records each file it reads. Cases cover heading levels,
 * anchors, escaping, bold lead lines, figure images embedded as data URIs, admonition titles,
 * locale-free lower casing, and the order in which a node's placeholders are filled.
 */
#include <gtest/gtest.h>
#include <unicode/locid.h>

#include "render/blocks.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

using document::Node;
using testing::item;
using testing::paragraph;
using testing::section;

// Templates that show every placeholder's value between bars.
TemplateSet bar_templates() {
  TemplateSet t;
  t[TemplateKind::kSection] = "S[{LEVEL}|{ANCHOR}|{HLEVEL}|{SECNUM}|{TITLE}|{CONTENT}]";
  t[TemplateKind::kParagraph] = "P[{TEXT}]";
  t[TemplateKind::kList] = "L[{TAG}|{LIST_CLASS}|{ITEMS}|{CONTENT}]";
  t[TemplateKind::kFigure] = "F[{SRC}|{ALT}|{WIDTH_ATTR}|{CAPTION}|{FIGURE_SRC}|{FIGURE_ALT}|{FIGURE_CAPTION}]";
  t[TemplateKind::kCodeBlock] = "C[{CAPTION}|{LANGUAGE}|{CONTENT}|{CODE}]";
  t[TemplateKind::kAdmonition] = "A[{LEVEL}|{TITLE}|{CONTENT}]";
  t[TemplateKind::kTable] = "T[{CAPTION}]";
  return t;
}

class Blocks : public ::testing::Test {
 protected:
  std::string render(const Node& node) { return testing::block_html(node, templates, settings, assets); }
  // With its switch off, a section yields only its children's HTML, while the other kinds yield
  // nothing.
  void off(const std::string& name) { settings.components[name] = false; }

  TemplateSet templates = bar_templates();
  RenderSettings settings;
  testing::MemoryAssetResolver assets;
};

TEST_F(Blocks, SectionLevelsAndHeadingLevels) {
  // The heading level is the section level plus one, capped at 6; level 0 also gives 6.
  const std::pair<int, std::string> cases[] = {{0, "6"}, {1, "2"}, {2, "3"}, {4, "5"}, {5, "6"}, {255, "6"}};
  for (const auto& [level, heading] : cases) {
    const auto s = section("1.2.", "A & B", static_cast<std::uint8_t>(level), "sec-1.2.", {paragraph("x")});
    // The anchor sec-1.2. becomes sec-1-2: inner dots turn into hyphens and the trailing one is
    // dropped. The title is HTML-escaped.
    EXPECT_EQ(render(s), "S[" + std::to_string(level) + "|sec-1-2|" + heading + "|1.2.|A &amp; B|P[x]]") << level;
  }
}

TEST_F(Blocks, BuiltinSectionTemplate) {
  templates = builtin_templates();
  // With no anchor, the id is built from the number and the title: 3 and <T> give 3-t.
  EXPECT_EQ(render(section("3", "<T>", 1, "")),
            "<section class=\"svt-section lvl-1\" id=\"3-t\">\n  <h2 class=\"svt-section-title\">\n"
            "    <span class=\"svt-secnum\">3</span>\n    <span class=\"svt-title\">&lt;T&gt;</span>\n"
            "  </h2>\n  <div class=\"svt-section-body\">\n    \n  </div>\n</section>");
}

TEST_F(Blocks, ParagraphLeadIn) {
  // A paragraph of several lines has its first line bold, and each line feed becomes <br/> plus a
  // line feed. A one-line paragraph stays plain, an empty first line gives an empty strong, and a
  // bare domain becomes a link opening in a new tab.
  const std::pair<std::string, std::string> cases[] = {
      {"one line", "P[one line]"},
      {"Lead\nmore\ntext", "P[<strong>Lead</strong><br/>\nmore<br/>\ntext]"},
      {"only\n", "P[<strong>only</strong><br/>\n]"},
      {"\nx", "P[<strong></strong><br/>\nx]"},
      {"a.io <b>", "P[<a href=\"https://a.io\" target=\"_blank\" rel=\"noopener noreferrer\">a.io</a> &lt;b&gt;]"},
  };
  for (const auto& [text, html] : cases) EXPECT_EQ(render(paragraph(text)), html) << text;
}

TEST_F(Blocks, ListsAndBoldItems) {
  // The items go to {ITEMS} and {CONTENT} is left empty. A nested list is rendered as a bullet
  // list, even under an ordered list.
  const Node bullets = testing::bullet_list("bl", {item("a", {item("n1", {item("deep")}), item("n2")}), item("b\nc")});
  EXPECT_EQ(render(bullets),
            "L[ul|svt-bullet-list|"
            "<li><strong>a</strong>\n<ul class=\"svt-list svt-bullet-list\">\n"
            "<li>n1\n<ul class=\"svt-list svt-bullet-list\">\n<li>deep</li>\n</ul>\n</li>\n<li>n2</li>\n</ul>\n</li>\n"
            "<li>b<br/>\nc</li>\n|]");
  const Node ordered = testing::ordered_list("ol", {item("x\ny", {item("z")}), item("w")});
  EXPECT_EQ(render(ordered),
            "L[ol|svt-ordered-list|"
            "<li>x<br/>\ny\n<ul class=\"svt-list svt-bullet-list\">\n<li>z</li>\n</ul>\n</li>\n<li>w</li>\n|]");
  // An empty list still renders its template, with {ITEMS} empty.
  EXPECT_EQ(render(document::BulletListNode{{}, "bl"}), "L[ul|svt-bullet-list||]");
  // A list item standing alone among the blocks is bold.
  EXPECT_EQ(render(item("solo\nrest")), "<li><strong>solo</strong><br/>\nrest</li>\n");
  EXPECT_EQ(render(item("t", {item("u")})),
            "<li><strong>t</strong>\n<ul class=\"svt-list svt-bullet-list\">\n<li>u</li>\n</ul>\n</li>\n");
}

TEST_F(Blocks, FigureOptionalTextsAndImageSource) {
  // The asset's bytes are embedded: GIF base64-encodes to R0lG, and the gif extension gives
  // image/gif.
  assets.files["i.gif"] = "GIF";
  document::FigureNode figure{"i.gif", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "f"};
  EXPECT_EQ(render(figure), "F[data:image/gif;base64,R0lG||||data:image/gif;base64,R0lG||]");
  // Read once for both of its places, and not at all where the template takes neither.
  EXPECT_EQ(assets.reads, std::vector<std::string>{"i.gif"});
  // A template with neither {SRC} nor {FIGURE_SRC} reads nothing, so the reads stay at one.
  templates[TemplateKind::kFigure] = "F[{ALT}]";
  EXPECT_EQ(render(figure), "F[]");
  EXPECT_EQ(assets.reads, std::vector<std::string>{"i.gif"});
  templates[TemplateKind::kFigure] = bar_templates()[TemplateKind::kFigure];
  // A path the resolver does not hold is written as given, escaped. A width fills a max-width
  // style; {CAPTION} holds the figcaption and {FIGURE_CAPTION} the bare escaped text.
  figure = {"a\"b.png", "A<", "Cap & co", "60%", std::nullopt, "f"};
  EXPECT_EQ(render(figure),
            "F[a&quot;b.png|A&lt;| style=\"max-width:60%;\"|<figcaption class=\"svt-figure-caption\">Cap &amp; "
            "co</figcaption>|a&quot;b.png|A&lt;|Cap &amp; co]");
  // Empty strings count as given: the width yields an empty max-width, and the caption an empty
  // figcaption.
  figure = {"x.png", "", "", "", std::nullopt, "f"};
  EXPECT_EQ(render(figure),
            "F[x.png|| style=\"max-width:;\"|<figcaption class=\"svt-figure-caption\"></figcaption>|x.png||]");
}

TEST_F(Blocks, CodeBlockIsEscapedNotInlined) {
  // Code is only escaped, never inlined, so the URL stays text. A missing language shows as plain,
  // and {CONTENT} and {CODE} carry the same text.
  document::CodeBlockNode code{std::nullopt, "a < b && c\nhttps://x.org\n", std::nullopt, std::nullopt, "c"};
  const std::string content = "a &lt; b &amp;&amp; c\nhttps://x.org\n";
  EXPECT_EQ(render(code), "C[|plain|" + content + "|" + content + "]");
  // An empty language stays empty rather than plain, and an empty caption still yields its div.
  code.language = "";
  code.caption = "";
  EXPECT_EQ(render(code), "C[<div class=\"svt-codeblock-caption\"></div>||" + content + "|" + content + "]");
  code.language = "c++<";
  code.caption = "main.c";
  EXPECT_EQ(render(code),
            "C[<div class=\"svt-codeblock-caption\">main.c</div>|c++&lt;|" + content + "|" + content + "]");
}

TEST_F(Blocks, AdmonitionLevelAndTitle) {
  const auto admonition = [](std::string level, std::optional<document::RenderHints> hints) {
    return document::AdmonitionNode{std::move(level), {paragraph("body")}, std::move(hints), "a"};
  };
  // {LEVEL} is the level lower-cased. {TITLE} is the level as written, unless a string title hint
  // is given, which is trimmed.
  EXPECT_EQ(render(admonition("WARNING", std::nullopt)), "A[warning|WARNING|P[body]]");
  EXPECT_EQ(render(admonition("Note", document::RenderHints{{"title", "  Watch out  "}})), "A[note|Watch out|P[body]]");
  // A title of spaces and a no-break space trims to nothing, so the level is used; the level
  // itself is not trimmed.
  EXPECT_EQ(render(admonition(" Tip ", document::RenderHints{{"title", " \xC2\xA0 "}})), "A[ tip | Tip |P[body]]");
  // A title hint that is not a string is ignored, as is a key that differs in case.
  EXPECT_EQ(render(admonition("Tip", document::RenderHints{{"title", std::uint64_t{3}}})), "A[tip|Tip|P[body]]");
  EXPECT_EQ(render(admonition("Tip", document::RenderHints{{"Title", "x"}})), "A[tip|Tip|P[body]]");
  EXPECT_EQ(render(admonition("<A&B>", std::nullopt)), "A[&lt;a&amp;b&gt;|&lt;A&amp;B&gt;|P[body]]");
}

TEST(UnicodeLower, FullMappingsIndependentOfTheLocale) {
  EXPECT_EQ(unicode_lower("\xCE\xA3\xCE\x91\xCE\xA3"), "\xCF\x83\xCE\xB1\xCF\x82");  // ΣΑΣ -> σας
  EXPECT_EQ(unicode_lower("\xC4\xB0"), "i\xCC\x87");                                 // İ -> i + dot above
  // Whatever the default locale, I has no Turkish dotless lower case.
  const icu::Locale previous = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("tr"), status);
  EXPECT_EQ(unicode_lower("I"), "i");
  icu::Locale::setDefault(previous, status);
  EXPECT_EQ(unicode_lower("\xC3\x89TAT"), "\xC3\xA9tat");
  EXPECT_EQ(unicode_lower(""), "");
}

TEST_F(Blocks, ComponentSwitches) {
  const Node s = section("1", "T", 1, "s", {paragraph("a"), testing::bullet_list("bl", {item("i")})});
  // With sections off, the children render bare. Turning list items off empties {ITEMS}, and the
  // list itself disappears only when bullet_list is off.
  off("section");
  EXPECT_EQ(render(s), "P[a]L[ul|svt-bullet-list|<li>i</li>\n|]");
  off("paragraph");
  off("list_item");
  EXPECT_EQ(render(s), "L[ul|svt-bullet-list||]");
  EXPECT_EQ(render(item("i")), "");
  off("bullet_list");
  EXPECT_EQ(render(s), "");

  // Each remaining kind renders something until its own switch is turned off.
  const std::pair<std::string, Node> kinds[] = {
      {"ordered_list", testing::ordered_list("ol", {item("i")})},
      {"figure", document::FigureNode{"x.png", {}, {}, {}, {}, "f"}},
      {"code_block", document::CodeBlockNode{{}, "x", {}, {}, "c"}},
      {"table", document::TableNode{"1", {}, {}, {}, "t"}},
      {"admonition", document::AdmonitionNode{"note", {paragraph("x")}, {}, "a"}},
  };
  for (const auto& [name, node] : kinds) {
    EXPECT_NE(render(node), "") << name;
    off(name);
    EXPECT_EQ(render(node), "") << name;
  }
  // An unreadable figure source is never looked at when the figure is off.
  EXPECT_EQ(assets.reads, std::vector<std::string>{"x.png"});
}

TEST_F(Blocks, CoverNodeIsAlwaysEmpty) {
  // A cover yields nothing whether its component is switched on or left unset.
  const Node cover = document::CoverNode{"full", {{"a", "b"}}, "cover"};
  EXPECT_EQ(render(cover), "");
  settings.components["cover"] = true;
  EXPECT_EQ(render(cover), "");
}

TEST_F(Blocks, PairOrderDecidesWhichPlaceholdersInContentAreFilled) {
  // The admonition fills {CONTENT} before {TITLE}; the list empties {CONTENT} after
  // {ITEMS}; the section fills {CONTENT} last.
  EXPECT_EQ(render(document::AdmonitionNode{"Note", {paragraph("see {TITLE}")}, {}, "a"}), "A[note|Note|P[see Note]]");
  EXPECT_EQ(render(testing::bullet_list("bl", {item("x{CONTENT}y")})), "L[ul|svt-bullet-list|<li>xy</li>\n|]");
  EXPECT_EQ(render(section("1", "T", 1, "s", {paragraph("{TITLE}{LEVEL}")})), "S[1|s|2|1|T|P[{TITLE}{LEVEL}]]");
}

}  // namespace
}  // namespace scrivlet::render

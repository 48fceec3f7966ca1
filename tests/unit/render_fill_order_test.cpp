// The page written front to back must be the page that filling each template pair by pair
// gives, the pairs searching what earlier pairs inserted. The reference below is that
// algorithm written out literally: every block renders its children into a string first, and
// every template is filled by tpl. Random trees, templates, texts and switches, with
// placeholders, near misses and braces everywhere, must give the same bytes and read the
// same files in the same order.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "render/blocks.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/outline.hpp"
#include "render/page.hpp"
#include "render/page_head.hpp"
#include "render/size_bound.hpp"
#include "render/table.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

using namespace document;

namespace literal {

// Declared ahead of its definition because sections and admonitions render their children through
// blocks, which calls back into block.
std::string block(const Node& node, const TemplateSet& t, const RenderSettings& s, const AssetResolver& a);

// Joins each node's rendering in document order. An empty vector gives an empty string, so a
// section with no children fills {CONTENT} with nothing.
std::string blocks(const std::vector<Node>& nodes, const TemplateSet& t, const RenderSettings& s,
                   const AssetResolver& a) {
  std::string out;
  for (const Node& node : nodes) out += block(node, t, s, a);
  return out;
}

// Splits at the first newline only: the first line (bold or not), then "<br/>\n", then the rest
// through inline_html, which turns any later newline into a break of its own. With no newline,
// substr(0, npos) takes the whole text and nothing follows it. In bold, "Ab\ncd" gives
// "<strong>Ab</strong><br/>\ncd".
std::string lead_in(const std::string& text, bool bold) {
  const std::size_t newline = text.find('\n');
  std::string out = bold ? "<strong>" : "";
  out += testing::inline_html(text.substr(0, newline));
  if (bold) out += "</strong>";
  if (newline != std::string::npos) out += "<br/>\n" + testing::inline_html(text.substr(newline + 1));
  return out;
}

// Nested items are always drawn without bold, inside a bullet-list ul, whatever kind of list holds
// the parent. Only the outer call decides bold.
std::string item(const ListItemNode& node, bool bold) {
  std::string out = "<li>" + lead_in(node.text, bold);
  if (!node.children.empty()) {
    out += "\n<ul class=\"svt-list svt-bullet-list\">\n";
    for (const auto& child : node.children) out += item(child, false);
    out += "</ul>\n";
  }
  return out + "</li>\n";
}

std::string list(const std::vector<ListItemNode>& items, bool bullet, const TemplateSet& t, const RenderSettings& s) {
  std::string rendered;
  // With list_item switched off, the list keeps its template but {ITEMS} is filled with nothing.
  // An item is bold only in a bullet list, and only when it has children.
  if (!s.component_off("list_item")) {
    for (const auto& node : items) rendered += item(node, bullet && !node.children.empty());
  }
  // {ITEMS} goes in before {CONTENT} is blanked. inline_html leaves braces alone, so item text
  // holding "{CONTENT}" is blanked along with the template's own placeholder.
  return tpl(t[TemplateKind::kList], {{"{TAG}", bullet ? "ul" : "ol"},
                                      {"{LIST_CLASS}", bullet ? "svt-bullet-list" : "svt-ordered-list"},
                                      {"{ITEMS}", rendered},
                                      {"{CONTENT}", ""}});
}

std::string block(const Node& node, const TemplateSet& t, const RenderSettings& s, const AssetResolver& a) {
  const auto off = [&](const char* name) { return s.component_off(name); };
  if (const auto* n = node.get_if<SectionNode>()) {
    // Children are rendered before the switch is checked. Turning sections off drops only the
    // wrapper and heading, and the children, with the images they read, still appear.
    const std::string children = blocks(n->children, t, s, a);
    if (off("section")) return children;
    // Levels 1 to 4 map one step down, so level 3 gives 4. Level 0, or anything above 4, falls to
    // 6.
    const unsigned heading = n->level >= 1 && n->level <= 4 ? n->level + 1u : 6u;
    // The content pair comes last. Placeholders in the title, number or anchor, which escape_html
    // leaves as they are, meet the pairs after them, while the children's text meets none.
    return tpl(t[TemplateKind::kSection], {{"{LEVEL}", std::to_string(n->level)},
                                           {"{ANCHOR}", escape_html(section_anchor(*n))},
                                           {"{HLEVEL}", std::to_string(heading)},
                                           {"{SECNUM}", escape_html(n->number)},
                                           {"{TITLE}", escape_html(n->title)},
                                           {"{CONTENT}", children}});
  }
  if (const auto* n = node.get_if<ParagraphNode>()) {
    if (off("paragraph")) return "";
    // Text with a newline takes the lead-in form with a bold first line; text without one is
    // rendered inline whole.
    const bool lead = n->text.find('\n') != std::string::npos;
    return tpl(t[TemplateKind::kParagraph],
               {{"{TEXT}", lead ? lead_in(n->text, true) : testing::inline_html(n->text)}});
  }
  if (const auto* n = node.get_if<BulletListNode>()) return off("bullet_list") ? "" : list(n->items, true, t, s);
  if (const auto* n = node.get_if<OrderedListNode>()) return off("ordered_list") ? "" : list(n->items, false, t, s);
  // A list item standing alone as a block is drawn bold even without children, unlike items inside
  // a list.
  if (const auto* n = node.get_if<ListItemNode>()) return off("list_item") ? "" : item(*n, true);
  if (const auto* n = node.get_if<FigureNode>()) {
    if (off("figure")) return "";
    // The image is resolved before the fill, whether or not the template holds {SRC} or
    // {FIGURE_SRC}. So the reference reads every figure's image it reaches.
    const std::string src = escape_html(embed_image_src(a, n->src));
    const std::string alt = n->alt ? escape_html(*n->alt) : "";
    // The style attribute appears only when a width is set. An absent alt, width or caption leaves
    // its value empty.
    const std::string width = n->width ? " style=\"max-width:" + escape_html(*n->width) + ";\"" : "";
    const std::string text = n->caption ? escape_html(*n->caption) : "";
    // {CAPTION} gets the escaped caption wrapped in a figcaption, and {FIGURE_CAPTION} gets the
    // same text bare. {SRC} and {FIGURE_SRC} take one value, as do {ALT} and {FIGURE_ALT}.
    const std::string caption = n->caption ? "<figcaption class=\"svt-figure-caption\">" + text + "</figcaption>" : "";
    return tpl(t[TemplateKind::kFigure], {{"{SRC}", src},
                                          {"{ALT}", alt},
                                          {"{WIDTH_ATTR}", width},
                                          {"{CAPTION}", caption},
                                          {"{FIGURE_SRC}", src},
                                          {"{FIGURE_ALT}", alt},
                                          {"{FIGURE_CAPTION}", text}});
  }
  if (const auto* n = node.get_if<CodeBlockNode>()) {
    if (off("code_block")) return "";
    const std::string caption =
        n->caption ? "<div class=\"svt-codeblock-caption\">" + escape_html(*n->caption) + "</div>" : "";
    // The content is escaped once and given to both {CONTENT} and {CODE}. Without a language the
    // value is "plain".
    const std::string content = escape_html(n->content);
    return tpl(t[TemplateKind::kCodeBlock], {{"{CAPTION}", caption},
                                             {"{LANGUAGE}", n->language ? escape_html(*n->language) : "plain"},
                                             {"{CONTENT}", content},
                                             {"{CODE}", content}});
  }
  if (const auto* n = node.get_if<TableNode>()) {
    if (off("table")) return "";
    // The caption and the table markup are written through HtmlOut into strings first, so the
    // template receives them as finished values.
    std::string caption, table;
    HtmlOut caption_out{caption};
    table_caption(caption_out, n->caption);
    HtmlOut table_out{table};
    table_element(table_out, *n, [] {});
    return tpl(t[TemplateKind::kTable],
               {{"{CAPTION}", caption}, {"{TABLE}", table}, {"{DATA_SOURCE}", escape_html(n->data_source)}});
  }
  if (const auto* n = node.get_if<AdmonitionNode>()) {
    if (off("admonition")) return "";
    // The level is lowercased before escaping. The children render before the fill, as for
    // sections, but here a switched-off admonition drops its children too.
    const std::string level = escape_html(unicode_lower(n->level));
    const std::string children = blocks(n->children, t, s, a);
    return tpl(t[TemplateKind::kAdmonition],
               {{"{LEVEL}", level}, {"{CONTENT}", children}, {"{TITLE}", escape_html(admonition_title(*n))}});
  }
  // Any node type not matched above, such as the cover node the generator makes, renders as
  // nothing.
  return "";
}

std::string header(const Document& d, const TemplateSet& t, const RenderSettings& s, const AssetResolver& a) {
  // The cover's metadata and title are used only when a cover exists and they are non-empty;
  // otherwise the document's own are used.
  const TextMap& meta = d.cover && !d.cover->metadata.empty() ? d.cover->metadata : d.metadata;
  const auto get = [&](const char* key) -> std::optional<std::string> {
    const auto it = meta.find(key);
    return it == meta.end() ? std::nullopt : std::optional(it->second);
  };
  const std::string title = d.cover && !d.cover->title.empty() ? d.cover->title : d.title;
  // Each slot prefers a non-empty setting passed through resolve_placeholder, then a metadata key.
  // Center falls back to the title, and right to Version. With no settings, metadata {Version:
  // "2"} and title "T" give left "", center "T" and right "2".
  const std::string left =
      !s.header_left.empty() ? resolve_placeholder(s.header_left, d) : get("HeaderLeft").value_or("");
  const std::string center =
      !s.header_center.empty() ? resolve_placeholder(s.header_center, d) : get("HeaderCenter").value_or(title);
  const std::string right = !s.header_right.empty() ? resolve_placeholder(s.header_right, d)
                                                    : get("HeaderRight").value_or(get("Version").value_or(""));
  // The logo setting is taken as given, not passed through resolve_placeholder.
  const std::string logo = !s.header_logo.empty() ? s.header_logo : get("HeaderSvgSrc").value_or("");
  // When all four are empty the header template is not filled at all, and nothing is read for it.
  if (left.empty() && center.empty() && right.empty() && logo.empty()) return "";
  return tpl(t[TemplateKind::kHeader], {{"{HEADER_SVG_SRC}", escape_html(embed_image_src(a, logo))},
                                        {"{HEADER_LEFT}", escape_html(left)},
                                        {"{HEADER_CENTER}", escape_html(center)},
                                        {"{HEADER_RIGHT}", escape_html(right)}});
}

std::string page(const Document& d, const TemplateSet& t, const RenderSettings& s, const AssetResolver& a) {
  // Each part needs both its own setting not off and its component switch on.
  const bool intro = !is_off(s.cover_enabled) && !s.component_off("document_intro");
  const bool outline = !is_off(s.outline_enabled) && !s.component_off("outline");
  const bool with_header = !is_off(s.header_enabled) && !s.component_off("header");
  // Blocks render first, the intro goes in front of them, and the layout wraps both. So the
  // layout's {CONTENT} holds the intro and the blocks together.
  std::string body = blocks(d.children, t, s, a);
  if (intro) body = testing::intro_html(d) + body;
  if (outline) {
    // An empty outline title becomes "Outline". {CONTENT} precedes the {BODY} pair, so body text
    // holding "{BODY}" is blanked by it.
    body = tpl(t[TemplateKind::kLayout], {{"{OUTLINE_TITLE}", s.outline_title.empty() ? "Outline" : s.outline_title},
                                          {"{OUTLINE}", testing::outline_html(d.children, s.outline_max_depth)},
                                          {"{CONTENT}", body},
                                          {"{BODY}", ""}});
  }
  const std::string head = with_header ? header(d, t, s, a) : "";
  // The style sheets are read last here, after every block image and the logo. The read check
  // therefore compares the reads without regard to order.
  const auto css = [&](const std::string& path) { return css_style_block(a, path); };
  const std::string reset = css(s.css.reset), variables = css(s.css.variables), layout = css(s.css.layout),
                    blocks_css = css(s.css.blocks), header_css = css(s.css.header);
  // The cover sheet is read only when its path is set; the other five are resolved whatever their
  // paths.
  const std::string cover = s.css.cover.empty() ? "" : css(s.css.cover);
  // {TITLE} goes first, so a title holding "{BODY}" or a CSS placeholder is filled by those later
  // pairs too. The pairs given empty values clear those placeholders wherever they stand by then,
  // whether in the template or brought in by the title, header or body.
  return tpl(t[TemplateKind::kBase], {{"{TITLE}", escape_html(d.title)},
                                      {"{HEADER}", head},
                                      {"{BODY}", body},
                                      {"{COVER}", ""},
                                      {"{CSS_RESET}", reset},
                                      {"{CSS_VARIABLES}", variables},
                                      {"{CSS_LAYOUT}", layout},
                                      {"{CSS_BLOCKS}", blocks_css},
                                      {"{CSS_HEADER}", header_css},
                                      {"{CSS_COVER}", cover},
                                      {"{CSS}", ""},
                                      {"{HEADER_SVG_CSS}", ""},
                                      {"{LAYOUT_CSS}", ""},
                                      {"{COVER_CSS}", ""},
                                      {"{SECTION_CSS}", ""},
                                      {"{PARAGRAPH_CSS}", ""},
                                      {"{LIST_CSS}", ""},
                                      {"{FIGURE_CSS}", ""},
                                      {"{CODE_BLOCK_CSS}", ""},
                                      {"{ADMONITION_CSS}", ""},
                                      {"{TABLE_CSS}", ""},
                                      {"{SCRIPTS}", ""}});
}

}  // namespace literal

// Texts, trees, templates and settings drawn at random from pieces that make placeholders
// of every fill, parts of them, braces, links and characters to escape.
class RandomPages {
 public:
  // Seeded, so each test draws the same cases on every run. Draws are taken in call order, so
  // changing the order of calls changes every case after it.
  explicit RandomPages(std::uint32_t seed) : random_(seed) {}

  // Joins 0 to most pieces. The pieces include whole fill placeholders, halves of one, lone and
  // doubled braces, a domain for the link path, characters escape_html replaces, and a newline for
  // the lead-in path.
  std::string text(int most) {
    static const std::vector<std::string> pieces = {"a",
                                                    "Bc ",
                                                    "{TITLE}",
                                                    "{CONTENT}",
                                                    "{ITEMS}",
                                                    "{LEVEL}",
                                                    "{CODE}",
                                                    "{TABLE}",
                                                    "{BODY}",
                                                    "{CSS}",
                                                    "{TEXT}",
                                                    "{HEADER}",
                                                    "{OUTLINE}",
                                                    "{TI",
                                                    "TLE}",
                                                    "{",
                                                    "}",
                                                    "{{",
                                                    "x.org",
                                                    "&",
                                                    "<",
                                                    "\n",
                                                    " ",
                                                    ".",
                                                    "{COVER}",
                                                    "{SCRIPTS}",
                                                    "{CSS_BLOCKS}",
                                                    "{DATA_SOURCE}",
                                                    "{FIGURE_SRC}",
                                                    "{ANCHOR}",
                                                    "CONTENT}",
                                                    "{X}"};
    std::string out;
    const int count = pick(most + 1);
    for (int k = 0; k < count; ++k) out += pieces[pick(pieces.size())];
    return out;
  }

  // The built-in template, or pieces of it around random text and other placeholders.
  std::string tmpl(const std::string& builtin) {
    // One template in three stays built-in. The rest join 0 to 7 parts, each either a slice of up
    // to 39 bytes of the built-in from any start, the end included (an empty slice), or up to 2
    // random pieces.
    if (pick(3) == 0) return builtin;
    std::string out;
    const int count = pick(8);
    for (int k = 0; k < count; ++k) {
      if (pick(2) == 0) {
        const std::size_t at = pick(builtin.size() + 1);
        out += builtin.substr(at, pick(40));
      } else {
        out += text(2);
      }
    }
    return out;
  }

  // Absent one time in three; otherwise up to 3 pieces, which may be empty.
  std::optional<std::string> maybe_text() { return pick(3) == 0 ? std::nullopt : std::optional(text(3)); }

  // 0 to 2 items at each level, nested depth levels further down.
  std::vector<ListItemNode> items(int depth) {
    std::vector<ListItemNode> out(pick(3));
    for (auto& node : out) {
      node.text = text(4);
      if (depth > 0) node.children = items(depth - 1);
    }
    return out;
  }

  std::vector<Node> blocks(int depth) {
    std::vector<Node> out;
    const int count = pick(4);
    for (int k = 0; k < count; ++k) out.push_back(node(depth));
    return out;
  }

  Node node(int depth) {
    // At depth 0 only cases 0 to 7 are drawn, which ends the nesting of sections and admonitions.
    // Each nested blocks call lowers the depth by one.
    switch (pick(depth > 0 ? 10 : 8)) {
      case 0: return ParagraphNode{text(6), "p"};
      case 1: return BulletListNode{items(2), "bl"};
      case 2: return OrderedListNode{items(2), "ol"};
      case 3:
        // Half the figures point at img.png, which every test's resolver holds. The other half
        // take random text, which never names a file the tests provide.
        return FigureNode{pick(2) ? "img.png" : text(2), maybe_text(), maybe_text(), maybe_text(), std::nullopt, "f"};
      case 4: return CodeBlockNode{maybe_text(), text(5), maybe_text(), std::nullopt, "c"};
      case 5:
        return TableNode{"a,b\n" + text(3), maybe_text(),
                         pick(2) ? std::optional(std::vector<std::string>{"x", text(1)}) : std::nullopt, std::nullopt,
                         "t"};
      // Case 6 makes either a standalone list item or a cover node, which the reference renders as
      // nothing.
      case 6: return pick(2) ? Node(ListItemNode{text(3), items(1), "li"}) : Node(CoverNode{"c", {}, "cov"});
      case 7: {
        SectionNode section;
        section.number = text(1);
        section.title = text(3);
        // Levels 0 to 3, so level 0 exercises the heading fallback to 6. Half the time the id is
        // empty.
        section.level = static_cast<std::uint8_t>(pick(4));
        section.node_id = pick(2) ? "" : text(2);
        return section;
      }
      case 8: {
        SectionNode section =
            testing::section(text(1), text(3), static_cast<std::uint8_t>(pick(4)), "s", blocks(depth - 1));
        return section;
      }
      default: {
        std::optional<RenderHints> hints;
        if (pick(2) == 0) hints = RenderHints{{"title", text(2)}};
        return AdmonitionNode{text(2), blocks(depth - 1), std::move(hints), "a"};
      }
    }
  }

  // Each kind gets its own draw from its built-in template.
  TemplateSet templates() {
    const TemplateSet& b = builtin_templates();
    return {tmpl(b[TemplateKind::kBase]),    tmpl(b[TemplateKind::kLayout]),    tmpl(b[TemplateKind::kHeader]),
            tmpl(b[TemplateKind::kSection]), tmpl(b[TemplateKind::kParagraph]), tmpl(b[TemplateKind::kList]),
            tmpl(b[TemplateKind::kFigure]),  tmpl(b[TemplateKind::kCodeBlock]), tmpl(b[TemplateKind::kAdmonition]),
            tmpl(b[TemplateKind::kTable])};
  }

  RenderSettings settings() {
    RenderSettings s;
    for (const char* name : {"section", "paragraph", "bullet_list", "ordered_list", "list_item", "figure", "code_block",
                             "table", "admonition", "document_intro", "outline", "header"}) {
      // Each component is switched off on its own, one time in eight.
      if (pick(8) == 0) s.components[name] = false;
    }
    if (pick(3) == 0) s.outline_title = text(2);
    // Either a metadata placeholder for resolve_placeholder, or random text that may hold fill
    // placeholders.
    if (pick(3) == 0) s.header_left = pick(2) ? "{metadata.author}" : text(2);
    if (pick(4) == 0) s.header_logo = "logo.svg";
    if (pick(4) == 0) s.css.cover = "cover.css";
    if (pick(3) == 0) s.outline_max_depth = static_cast<std::uint8_t>(pick(4));
    return s;
  }

  Document document() {
    Document d;
    d.title = text(3);
    if (pick(2)) d.subtitle = text(2);
    if (pick(2)) d.description = text(3);
    d.metadata = {{"Author", text(2)}, {"Version", text(1)}};
    d.children = blocks(3);
    return d;
  }

  // An n of 0 gives 0 instead of a remainder by zero.
  std::size_t pick(std::size_t n) { return n == 0 ? 0 : random_() % n; }

 private:
  std::mt19937 random_;
};

// The files read, in any order (a page that goes out in parts reads its style sheets and logo
// before the blocks' images, as it writes them first): none that the pair-by-pair fill does not
// read, none more often, and the same style sheets and logo. A figure's image is read only where
// the fill takes its value.
void expect_reads_no_more(std::vector<std::string> reads, std::vector<std::string> literal_reads, int round) {
  // Both lists arrive as copies and are sorted, so std::includes tests a sub-multiset: the real
  // fill may read each file at most as often as the reference. Real reads {img.png, reset.css}
  // pass against {img.png, img.png, reset.css}; a third img.png read would fail.
  std::sort(reads.begin(), reads.end());
  std::sort(literal_reads.begin(), literal_reads.end());
  ASSERT_TRUE(std::includes(literal_reads.begin(), literal_reads.end(), reads.begin(), reads.end())) << round;
  // Keeps only the sidecar style sheets, cover.css and logo.svg, which both renderers must read
  // equally often.
  const auto page_files = [](std::vector<std::string> files) {
    std::erase_if(files, [](const std::string& file) {
      return !file.starts_with("SIDECAR/css/") && file != "cover.css" && file != "logo.svg";
    });
    return files;
  };
  ASSERT_EQ(page_files(reads), page_files(literal_reads)) << round;
}

TEST(FillOrder, BlocksWrittenInPlaceMatchThePairByPairFill) {
  RandomPages random(7);
  for (int round = 0; round < 4000; ++round) {
    const TemplateSet templates = random.templates();
    const RenderSettings settings = random.settings();
    // One random node up to depth 3 each round, rendered alone by the real block path and by the
    // reference.
    const Node node = random.node(3);
    testing::MemoryAssetResolver assets;
    assets.files["img.png"] = "PNG";
    // The copy is taken before either render, so each resolver records only its own reads.
    testing::MemoryAssetResolver literal_assets = assets;
    const std::string expected = literal::block(node, templates, settings, literal_assets);
    ASSERT_EQ(testing::block_html(node, templates, settings, assets), expected) << round;
    expect_reads_no_more(assets.reads, literal_assets.reads, round);
  }
}

TEST(FillOrder, PagesWrittenFrontToBackMatchThePairByPairFill) {
  RandomPages random(11);
  int bounded = 0;
  for (int round = 0; round < 3000; ++round) {
    const TemplateSet templates = random.templates();
    const RenderSettings settings = random.settings();
    const Document document = random.document();
    testing::MemoryAssetResolver assets;
    // Only reset.css and blocks.css exist among the sidecar sheets. Their random contents let
    // style-sheet text bring placeholders into the base fill.
    assets.files["img.png"] = "PNG";
    assets.files["logo.svg"] = "<svg/>";
    assets.files["SIDECAR/css/reset.css"] = random.text(2);
    assets.files["SIDECAR/css/blocks.css"] = "p { x: 1 }" + random.text(2);
    assets.files["cover.css"] = random.text(2);
    testing::MemoryAssetResolver literal_assets = assets;
    const std::string expected = literal::page(document, templates, settings, literal_assets);
    ASSERT_EQ(Page(document, templates, settings).text(assets), expected) << round;
    // The bound counts what every fill makes of the placeholders its values bring, wherever the
    // style sheets (whose placeholders are counted once they are read) bring none.
    const auto may_begin_placeholder = [](const std::string& text) {
      // A brace counts when it ends the text, as in "a{"; otherwise is_name_char decides on the
      // character after it.
      for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
        if (at + 1 == text.size() || is_name_char(text[at + 1])) return true;
      }
      return false;
    };
    // The bound is checked only in rounds where no file at all, images and logo included, may
    // start a placeholder.
    if (std::none_of(assets.files.begin(), assets.files.end(),
                     [&](const auto& file) { return may_begin_placeholder(file.second); })) {
      ++bounded;
      // The bound is computed from FillCuts of the same templates and must cover the reference's
      // length, which the assertion above has already matched to the real page.
      ASSERT_LE(expected.size(), page_size_bound(document, FillCuts(templates), settings, assets)) << round;
    }
    expect_reads_no_more(assets.reads, literal_assets.reads, round);
  }
  EXPECT_GT(bounded, 300);  // the style sheets bring no placeholder often enough to check the bound
}

}  // namespace
}  // namespace scrivlet::render

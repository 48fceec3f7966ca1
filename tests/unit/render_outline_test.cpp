/*
 * Checks how section slugs are made and how the outline of section links is rendered. Small
 * builders assemble the expected markup: each row opens with kOpen, kClosed or kLeaf, branch wraps
 * its children in a nested list inside a details element, and tree adds the outer classed list.
 * Slugs are compared with fixed cases and, over random text, with literal_slug, a plain
 * restatement of the rules. Outline tests feed sections() output to outline_html and compare whole
 * strings.
 */
#include <gtest/gtest.h>

#include <random>

#include "render/outline.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

using testing::section;

// These are the row openings: a branch whose details starts expanded, the same branch collapsed,
// and a leaf with a spacer where a branch has a toggle.
const std::string kOpen =
    "<details open><summary><div class=\"svt-outline-row\"><span class=\"svt-outline-toggle\" "
    "aria-hidden=\"true\"></span>";
const std::string kClosed =
    "<details><summary><div class=\"svt-outline-row\"><span class=\"svt-outline-toggle\" "
    "aria-hidden=\"true\"></span>";
const std::string kLeaf =
    "<div class=\"svt-outline-row\"><span class=\"svt-outline-spacer\" aria-hidden=\"true\"></span>";

std::string link(const std::string& anchor, const std::string& label) {
  return "<a class=\"svt-outline-link\" href=\"#" + anchor + "\">" + label + "</a>";
}
std::string leaf(const std::string& anchor, const std::string& label) {
  return "<li>" + kLeaf + link(anchor, label) + "</div></li>";
}
std::string branch(const std::string& open, const std::string& anchor, const std::string& label,
                   const std::string& children) {
  return "<li>" + open + link(anchor, label) + "</div></summary><ul>" + children + "</ul></details></li>";
}
std::string tree(const std::string& items) { return "<ul class=\"svt-outline-tree\">" + items + "</ul>"; }

// Sections numbered by their level only; the anchor is the number's slug.
std::vector<document::Node> sections(const std::vector<std::pair<std::string, std::uint8_t>>& numbers) {
  std::vector<document::Node> blocks;
  // The renderer slugifies the id "s" + number, so number "1.1" gives id "s1.1" and link anchor
  // "s1-1". Every title is "T", giving labels like "1.1 T".
  for (const auto& [number, level] : numbers) blocks.push_back(section(number, "T", level, "s" + number));
  return blocks;
}

TEST(Slugify, KeepsAsciiWordCharactersAndFoldsHyphens) {
  // "a - . b" maps to a, five hyphens and b, then folds to "a-b". In "x-!-y" the ! is dropped and
  // leaves "x--y", so folding comes after dropping. The two-byte sequence in the first case is
  // dropped, while the one between a and b becomes a hyphen like the tab.
  const std::pair<const char*, const char*> cases[] = {
      {"Sec 1.2 (\xC3\x9C"
       "berblick)_x",
       "sec-1-2-berblick_x"},
      {"--A--", "a"},
      {"!?()", ""},
      {"", ""},
      {"a\xC2\xA0"
       "b\tc",
       "a-b-c"},
      {"a - . b", "a-b"},
      {"sec-1.", "sec-1"},
      {"x-!-y", "x-y"},
  };
  for (const auto& [text, slug] : cases) EXPECT_EQ(slugify(text), slug) << text;
}

// Slugs written as the rules read: map every character, fold runs of hyphens, trim them.
std::string literal_slug(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // decode_utf8 reads one code point and moves pos past it. The three tests match disjoint sets.
    // Upper-case ASCII is lowered, and ASCII letters, digits, hyphen and underscore are kept. Dot
    // and white space become hyphens, and anything else, including non-ASCII letters, adds
    // nothing.
    const char32_t c = decode_utf8(text, pos);
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') out += static_cast<char>(c);
    if (c == '.' || is_white_space(c)) out += '-';
  }
  while (out.find("--") != std::string::npos) out.replace(out.find("--"), 2, "-");
  while (!out.empty() && out.front() == '-') out.erase(0, 1);
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

TEST(Slugify, AgreesWithTheRulesOnRandomText) {
  const std::string pieces[] = {
      "A",  "z",   "9",  "_", "-", ".", " ", "\t", "!", "(", "\xC3\x9C", "\xC2\xA0", "\xE3\x80\x80", "\xE2\x80\xAF",
      "--", "Sec", "1.2"};
  // A fixed seed makes a failing text reproducible. Each text has 0 to 9 pieces, so the empty
  // string is covered too.
  std::mt19937 random(5);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (int k = static_cast<int>(random() % 10); k > 0; --k) text += pieces[random() % std::size(pieces)];
    ASSERT_EQ(slugify(text), literal_slug(text)) << text;
    // A section without an id takes the slug of its number, a hyphen and its title.
    const std::string number = pieces[random() % std::size(pieces)];
    ASSERT_EQ(section_anchor(section(number, text, 1, "")), literal_slug(number + "-" + text)) << number << text;
  }
}

TEST(SectionAnchor, FromNodeIdElseNumberAndTitle) {
  // A non-empty id wins over number and title but is still slugified, so the dot in "sec-1.2"
  // becomes a hyphen.
  EXPECT_EQ(section_anchor(section("1.2", "Ignored", 2, "sec-1.2")), "sec-1-2");
  EXPECT_EQ(section_anchor(section("2.3", "Data Flow", 2, "")), "2-3-data-flow");
}

TEST(RenderOutline, TreeFollowsSourceOrderAndLevels) {
  EXPECT_EQ(testing::outline_html({}, std::nullopt), tree(""));
  // Non-sections at the top level are passed over.
  EXPECT_EQ(testing::outline_html({testing::paragraph("x")}, std::nullopt), tree(""));

  // Entry 1 has a child, so it is a branch, while entry 2 has none and is a leaf.
  EXPECT_EQ(testing::outline_html(sections({{"1", 1}, {"1.1", 2}, {"2", 1}}), std::nullopt),
            tree(branch(kOpen, "s1", "1 T", leaf("s1-1", "1.1 T")) + leaf("s2", "2 T")));
  // 1.1 after 2 goes under 2.
  EXPECT_EQ(testing::outline_html(sections({{"1", 1}, {"2", 1}, {"1.1", 2}}), std::nullopt),
            tree(leaf("s1", "1 T") + branch(kOpen, "s2", "2 T", leaf("s1-1", "1.1 T"))));
  // A section that skips a level is left out.
  EXPECT_EQ(testing::outline_html(sections({{"1", 1}, {"1.1", 2}, {"2", 1}, {"1.1.1", 3}}), std::nullopt),
            tree(branch(kOpen, "s1", "1 T", leaf("s1-1", "1.1 T")) + leaf("s2", "2 T")));
  // Level 0 counts as level 1.
  EXPECT_EQ(testing::outline_html(sections({{"0", 0}, {"0.1", 2}}), std::nullopt),
            tree(branch(kOpen, "s0", "0 T", leaf("s0-1", "0.1 T"))));
}

TEST(RenderOutline, DepthSettingDecidesWhichEntriesStartOpen) {
  const auto blocks = sections({{"1", 1}, {"1.1", 2}, {"1.1.1", 3}, {"1.1.1.1", 4}});
  const auto with = [&](const std::string& l1, const std::string& l2, const std::string& l3) {
    return tree(branch(l1, "s1", "1 T",
                       branch(l2, "s1-1", "1.1 T", branch(l3, "s1-1-1", "1.1.1 T", leaf("s1-1-1-1", "1.1.1.1 T")))));
  };
  // A branch at level L starts open when L is below the depth: 3 opens levels 1 and 2, and 0 or 1
  // opens none. With no setting the result matches depth 2.
  EXPECT_EQ(testing::outline_html(blocks, std::nullopt), with(kOpen, kClosed, kClosed));
  EXPECT_EQ(testing::outline_html(blocks, 3), with(kOpen, kOpen, kClosed));
  EXPECT_EQ(testing::outline_html(blocks, 255), with(kOpen, kOpen, kOpen));
  EXPECT_EQ(testing::outline_html(blocks, 0), with(kClosed, kClosed, kClosed));
  EXPECT_EQ(testing::outline_html(blocks, 1), with(kClosed, kClosed, kClosed));
}

TEST(RenderOutline, LabelKeepsTheNumberAsWrittenAndIsEscaped) {
  std::vector<document::Node> blocks = {section("1.", "A <b> & c", 1, "")};
  // The anchor comes from "1.-A <b> & c". The dot and hyphen fold to one, and the angle brackets
  // and ampersand drop, giving "1-a-b-c". The label keeps "1." and escapes the markup.
  EXPECT_EQ(testing::outline_html(blocks, std::nullopt), tree(leaf("1-a-b-c", "1. A &lt;b&gt; &amp; c")));
}

TEST(RenderOutline, DeepestLevelsNestWithoutLimit) {
  std::vector<document::Node> blocks;
  // Levels 1 to 255 each nest under the one before, up to the uint8_t maximum. That makes 256
  // items. The entries at levels 1 to 254 are branches, each with one unclassed ul, and both
  // level-255 entries are leaves. The outer list has a class, so the "<ul>" count leaves it out.
  for (int level = 1; level <= 255; ++level) blocks.push_back(section("n", "T", static_cast<std::uint8_t>(level), "x"));
  blocks.push_back(section("n", "T", 255, "x"));  // a sibling of the last one, not its child
  const std::string html = testing::outline_html(blocks, std::nullopt);
  std::size_t items = 0, lists = 0;
  for (std::size_t p = 0; (p = html.find("<li>", p)) != std::string::npos; ++p) ++items;
  for (std::size_t p = 0; (p = html.find("<ul>", p)) != std::string::npos; ++p) ++lists;
  EXPECT_EQ(items, 256u);
  EXPECT_EQ(lists, 254u);
  std::string closing;
  for (int k = 0; k < 254; ++k) closing += "</ul></details></li>";
  EXPECT_TRUE(html.ends_with(leaf("x", "n T") + leaf("x", "n T") + closing + "</ul>"));
}

}  // namespace
}  // namespace scrivlet::render

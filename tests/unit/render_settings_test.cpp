/*
 * Checks how a sidecar text's render block becomes RenderSettings, and the boolean and
 * small-number hint parsers underneath. It also checks the default paths, component lookup, and
 * reading settings through an asset resolver. Every parse case starts from a default
 * RenderSettings and lets its expect function set only the fields the text should change. It then
 * compares the whole struct with what parse_render_settings returns, so any stray change also
 * fails.
 */
#include <gtest/gtest.h>

#include <functional>

#include "render/settings.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

// name is streamed into each failed expectation, so a failure names its case without a separate
// test per case.
struct SettingsCase {
  const char* name;
  std::string text;
  std::function<void(RenderSettings&)> expect;  // changes from the default settings
};

// Only an unindented, exact-case "render:" line opens a block, and trailing spaces are allowed. A
// trailing comment or any indentation on that line keeps the block closed.
TEST(RenderSettings, RenderBlockLineReader) {
  const auto none = [](RenderSettings&) {};
  const SettingsCase cases[] = {
      {"empty text", "", none},
      {"no render block", "injections: []\nheader:\n  left: L\n", none},
      {"header line with trailing spaces", "render:   \n  header:\n    left: L\n",
       [](RenderSettings& h) { h.header_left = "L"; }},
      {"render line with a comment", "render: # c\n  header:\n    left: L\n", none},
      {"indented render line", " render:\n  header:\n    left: L\n", none},
      {"other letter case", "Render:\n  header:\n    left: L\n", none},
      {"second render block, other blocks ignored",
       "render:\n  outline:\n    title: A\nreclassify:\n  header:\n    left: X\nrender:\n  outline:\n    max_depth: "
       "3\n",
       [](RenderSettings& h) {
         // Both render blocks feed the result, while the header section under reclassify
         // contributes nothing.
         h.outline_title = "A";
         h.outline_max_depth = 3;
       }},
      {"blank and comment lines keep the block", "render:\n  header:\n\n    # note\n#top comment\n   \n    left: L\n",
       [](RenderSettings& h) { h.header_left = "L"; }},
      {"a tab line ends the block", "render:\n  header:\n\tx: y\n    left: L\n", none},
      {"CRLF line ends", "render:\r\n  header:\r\n    left: L\r\n    right: R\r\n",
       [](RenderSettings& h) {
         h.header_left = "L";
         h.header_right = "R";
       }},
      {"quoted values",
       "render:\n  templates:\n    base: \"a.html\"\n    layout: 'b.html'\n    section: \"c.html'\n"
       "    list: \"\"\n    figure: \"\n    table:  ' x ' \n",
       [](RenderSettings& h) {
         // Quotes are stripped only when the same kind stands at both ends: "\"c.html'" and a lone
         // quote stay verbatim. Spaces outside a quoted value are trimmed, while " x " inside
         // quotes survives.
         h.templates[TemplateKind::kBase] = "a.html";
         h.templates[TemplateKind::kLayout] = "b.html";
         h.templates[TemplateKind::kSection] = "\"c.html'";
         h.templates[TemplateKind::kList] = "";
         h.templates[TemplateKind::kFigure] = "\"";
         h.templates[TemplateKind::kTable] = " x ";
       }},
      {"colons in the value", "render:\n  header:\n    logo: data:image/png;base64,AA==\n",
       [](RenderSettings& h) { h.header_logo = "data:image/png;base64,AA=="; }},
      {"key line at indentation 2 and a doubled colon header", "render:\n  css::\n  reset: r.css\n      cover: c.css\n",
       [](RenderSettings& h) {
         // "css::" still opens the css section, and both the indentation-2 reset line and the
         // deeper cover line land in it.
         h.css.reset = "r.css";
         h.css.cover = "c.css";
       }},
      {"subsection of another section does not matter", "render:\n  header:\n    sub:\n      center: C\n",
       [](RenderSettings& h) { h.header_center = "C"; }},
      {"header lines only at 2 or 4", "render:\n   header:\n    left: L\n      css:\n", none},
      {"templates.cover and unknown keys do nothing",
       "render:\n  templates:\n    cover: x.html\n    Base: y.html\n  fonts:\n    base: z\n", none},
      {"components only at indentation 6 under a subsection",
       "render:\n  components:\n      enabled: false\n    outline:\n      enabled: false\n    header:\n"
       "      enabled: maybe\n    figure: false\n    table:\n    enabled: false\n",
       [](RenderSettings& h) {
         // Only "enabled" at indentation 6 under a named component sets it. "maybe" leaves header
         // unset, and "figure: false" on a subsection line sets nothing.
         h.components = {{"outline", false}};
       }},
      {"components: later values win, a bad one changes nothing",
       "render:\n  components:\n    paragraph:\n      enabled: off\n      enabled: YES\n    header:\n"
       "      enabled: false\n        enabled: nope\n",
       [](RenderSettings& h) {
         // paragraph reads off and then YES, ending true. header's "nope" at indentation 8 leaves
         // its earlier false in place.
         h.components = {{"paragraph", true}, {"header", false}};
       }},
      {"a bad later boolean undoes a good one",
       "render:\n  header:\n    enabled: false\n    enabled: 1\n  cover:\n    enabled: \"No\"\n  outline:\n"
       "    enabled: off # hidden\n    max_depth: 4\n    max_depth: 256\n",
       [](RenderSettings& h) { h.cover_enabled = false; }},
      {"header.logo wins over assets", "render:\n  header:\n    logo: a.svg\n  assets:\n    logo: b.svg\n",
       [](RenderSettings& h) { h.header_logo = "a.svg"; }},
      {"header.logo replaces assets",
       "render:\n  assets:\n    logo: b.svg\n    header_logo: c.svg\n  header:\n"
       "    logo: a.svg\n",
       [](RenderSettings& h) { h.header_logo = "a.svg"; }},
      {"assets fill an empty header.logo", "render:\n  header:\n    logo: \"\"\n  assets:\n    header_logo: c.svg\n",
       [](RenderSettings& h) { h.header_logo = "c.svg"; }},
      {"every path and text",
       "render:\n  templates:\n    base: 1\n    layout: 2\n    header: 3\n    section: 4\n    paragraph: 5\n"
       "    list: 6\n    figure: 7\n    code_block: 8\n    admonition: 9\n    table: 10\n  css:\n    reset: r\n"
       "    variables: v\n    layout: l\n    blocks: b\n    header: h\n    cover: c\n  outline:\n    title: T\n"
       "    enabled: on\n  cover:\n    enabled: yes\n  header:\n    enabled: TRUE\n",
       [](RenderSettings& h) {
         // Numbering 1 to 10 along the templates array only matches the YAML if TemplateKind's
         // order is base, layout, header, section, paragraph, list, figure, code_block,
         // admonition, table. The css list follows reset, variables, layout, blocks, header,
         // cover.
         int n = 0;
         for (std::string& path : h.templates) path = std::to_string(++n);
         h.css = {"r", "v", "l", "b", "h", "c"};
         h.outline_title = "T";
         h.outline_enabled = true;
         h.cover_enabled = true;
         h.header_enabled = true;
       }},
  };
  for (const auto& c : cases) {
    RenderSettings expected;
    c.expect(expected);
    // The whole struct is compared, so a key that should be ignored but leaks into some field also
    // fails.
    EXPECT_EQ(parse_render_settings(c.text), expected) << c.name;
  }
}

TEST(RenderSettings, DefaultsAndComponentLookup) {
  const RenderSettings defaults;
  // Defaults point into SIDECAR, except css.cover, which stays empty until set.
  EXPECT_EQ(defaults.templates[TemplateKind::kCodeBlock], "SIDECAR/templates/code_block.html");
  EXPECT_EQ(defaults.css.header, "SIDECAR/css/header.css");
  EXPECT_EQ(defaults.css.cover, "");
  RenderSettings hints = parse_render_settings("render:\n  components:\n    Outline:\n      enabled: false\n");
  // Component names are matched case-sensitively: turning off "Outline" leaves "outline" on.
  EXPECT_TRUE(hints.component_off("Outline"));
  EXPECT_FALSE(hints.component_off("outline"));
  EXPECT_FALSE(defaults.component_off("header"));
}

TEST(RenderSettings, BooleanHints) {
  // Accepted spellings ignore letter case and surrounding whitespace such as a tab. Digits, inline
  // comments, inner spaces and quotes give nullopt.
  for (const char* on : {"true", "YES", "On", " yes\t"}) EXPECT_EQ(parse_bool_hint(on), true) << on;
  for (const char* off : {"false", "No", "OFF", "\xC2\xA0no"}) EXPECT_EQ(parse_bool_hint(off), false) << off;
  for (const char* bad : {"", "1", "0", "maybe", "yes # c", "t rue", "\"yes\""}) {
    EXPECT_EQ(parse_bool_hint(bad), std::nullopt) << bad;
  }
}

TEST(RenderSettings, SmallNumberHints) {
  // Values must lie in 0..255. A leading plus and any number of leading zeros are allowed, so
  // "007" is 7.
  const std::pair<const char*, int> good[] = {{"+3", 3},    {"007", 7},   {"0", 0},
                                              {"255", 255}, {" 12 ", 12}, {"0000000000000000000000001", 1}};
  for (const auto& [text, value] : good) EXPECT_EQ(parse_u8_hint(text), value) << text;
  // Any minus sign, decimal point, repeated sign, inner space or overflowing run of digits gives
  // nullopt.
  for (const char* bad : {"256", "-1", "3.0", "", "+", "-", "++3", "1 2", "99999999999999999999", "\xEF\xBC\x93"}) {
    EXPECT_EQ(parse_u8_hint(bad), std::nullopt) << bad;
  }
}

TEST(RenderSettings, ReadFromTheFixedSidecarPathOrDefaults) {
  testing::MemoryAssetResolver assets;
  // With no file present, every field stays at its default, and the only read is of the fixed
  // sidecar path.
  EXPECT_EQ(read_render_settings(assets), RenderSettings{});
  EXPECT_EQ(assets.reads, std::vector<std::string>{"SIDECAR/sidecar.yaml"});

  assets.files["SIDECAR/sidecar.yaml"] = "render:\n  outline:\n    title: Contents\n";
  EXPECT_EQ(read_render_settings(assets).outline_title, "Contents");

  assets.files["SIDECAR/sidecar.yaml"] = "render:\n  outline:\n    title: Bad \xFF\n";
  // A 0xFF byte in one value discards the whole file back to defaults rather than keeping the
  // parsed parts.
  EXPECT_EQ(read_render_settings(assets), RenderSettings{});
}

}  // namespace
}  // namespace scrivlet::render

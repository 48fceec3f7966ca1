/*
 * Checks how templates are obtained and filled. The built-in set must equal the sample project's
 * template files; tpl must act as one find-and-replace scan per pair in list order, also when it
 * reuses the buffer of a string passed by value, and tpl_with_owned_value must agree with it.
 * Template and style files are looked up through an AssetResolver, from the configured path to the
 * default sidecar path to the built-in text. The last test renders a whole document to show that
 * page_files, with the sidecar's figure sources, lists every file rendering reads.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "inject/inject.hpp"
#include "render/render.hpp"
#include "render/settings.hpp"
#include "render/templates.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

// Eight built-in copies are the sample project's templates without their final line feed; the
// layout drops the after-cover class too, and the base has neither cover nor scripts.
TEST(BuiltinTemplates, AreTheSampleProjectsTemplatesWithoutTheirFinalLineFeed) {
  const TemplateSet& b = builtin_templates();
  const auto sample = [](const std::string& name) {
    std::string text = testing::read_bytes(testing::sample_project_dir() / "SIDECAR/templates" / (name + ".html"));
    // Each sample file ends in a line feed that the built-in copy lacks, so it is removed before
    // comparing.
    EXPECT_TRUE(text.ends_with("\n")) << name;
    text.pop_back();
    return text;
  };
  const std::pair<const std::string*, std::string> copies[] = {
      {&b[TemplateKind::kHeader], "header"},         {&b[TemplateKind::kSection], "section"},
      {&b[TemplateKind::kParagraph], "paragraph"},   {&b[TemplateKind::kList], "list"},
      {&b[TemplateKind::kFigure], "figure"},         {&b[TemplateKind::kCodeBlock], "code_block"},
      {&b[TemplateKind::kAdmonition], "admonition"}, {&b[TemplateKind::kTable], "table"},
  };
  for (const auto& [text, name] : copies) EXPECT_EQ(*text, sample(name)) << name;

  std::string layout = sample("layout");
  const std::string after_cover = " svt-after-cover";
  // The layout sample must still contain the after-cover class, which is cut out once before
  // comparing.
  ASSERT_NE(layout.find(after_cover), std::string::npos);
  layout.erase(layout.find(after_cover), after_cover.size());
  EXPECT_EQ(b[TemplateKind::kLayout], layout);

  // No sample file is compared for the base template, so its full text is spelled out.
  EXPECT_EQ(b[TemplateKind::kBase],
            "<!doctype html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\"/>\n  <meta name=\"viewport\" "
            "content=\"width=device-width, initial-scale=1\"/>\n  <title>{TITLE}</title>\n  {CSS_RESET}\n"
            "  {CSS_VARIABLES}\n  {CSS_LAYOUT}\n  {CSS_BLOCKS}\n  {CSS_HEADER}\n  {CSS_COVER}\n</head>\n<body>\n"
            "  {HEADER}\n  {BODY}\n</body>\n</html>\n");
}

TEST(Tpl, OneScanPerPairInTheGivenOrder) {
  // Every occurrence is replaced in a single scan.
  EXPECT_EQ(tpl("<{TAG}>x</{TAG}>", {{"{TAG}", "ul"}}), "<ul>x</ul>");
  // A value holding a later pair's placeholder gets it filled; an earlier one's stays.
  EXPECT_EQ(tpl("{TITLE}|{HEADER}", {{"{TITLE}", "t{HEADER}"}, {"{HEADER}", "h"}}), "th|h");
  EXPECT_EQ(tpl("{TITLE}|{HEADER}", {{"{HEADER}", "h"}, {"{TITLE}", "t{HEADER}"}}), "t{HEADER}|h");
  // A value holding its own placeholder is not searched again (and does not loop).
  EXPECT_EQ(tpl("{CONTENT}.{CONTENT}", {{"{CONTENT}", "a{CONTENT}"}}), "a{CONTENT}.a{CONTENT}");
  // Matching is exact and case-sensitive: {title} and {X} stay, {{A}} loses only its inner {A},
  // and an unused pair changes nothing.
  EXPECT_EQ(tpl("{title} {X} {{A}}", {{"{TITLE}", "t"}, {"{A}", "x"}, {"{Y}", "y"}}), "{title} {X} {x}");
  EXPECT_EQ(tpl("", {{"{A}", "x"}}), "");
  // Two occurrences filled with an empty value leave nothing.
  EXPECT_EQ(tpl("{A}{A}", {{"{A}", ""}}), "");
}

TEST(Tpl, FillingInTheTextsOwnBufferGivesTheSameText) {
  // Spare capacity lets tpl fill inside the moved-in string instead of building a new one.
  const auto roomy = [](std::string_view text) {
    std::string out;
    out.reserve(text.size() + 100);
    out.assign(text);
    return out;
  };
  // Longer values written from the right, shorter ones over the text already read.
  EXPECT_EQ(tpl(roomy("x{AB}y{AB}z"), {{"{AB}", "long value"}}), "xlong valueylong valuez");
  // {LONG} becomes the two-byte ab, so the text shrinks as it is written.
  EXPECT_EQ(tpl(roomy("{LONG}-{LONG}-"), {{"{LONG}", "ab"}}), "ab-ab-");
  EXPECT_EQ(tpl(roomy("{LONG}{LONG}"), {{"{LONG}", ""}, {"{X}", "y"}}), "");
  // {A}'s value brings two {B}s, which the later pair fills along with the one in the template,
  // giving bbbb|bb.
  EXPECT_EQ(tpl(roomy("{A}|{B}"), {{"{A}", "{B}{B}"}, {"{B}", "bb"}}), "bbbb|bb");
  // A placeholder that overlaps itself: the left-to-right scan decides, whatever the room.
  EXPECT_EQ(tpl(roomy("ababa"), {{"aba", "XYZW"}}), "XYZWba");
  EXPECT_EQ(tpl(std::string("ababa"), {{"aba", "XYZW"}}), "XYZWba");
  // Many occurrences, a longer value each.
  std::string many;
  std::string many_filled;
  for (int i = 0; i < 100; ++i) {
    many += "{A}.";
    many_filled += "xyzw.";
  }
  // Each of the 100 {A}s grows from three bytes to four.
  EXPECT_EQ(tpl(roomy(many), {{"{A}", "xyzw"}}), many_filled);
  // Without room the text is copied, with the same result.
  std::string tight = "a{A}b";
  // shrink_to_fit asks for no spare room; the result must not depend on how the buffer is used.
  tight.shrink_to_fit();
  EXPECT_EQ(tpl(std::move(tight), {{"{A}", "0123456789012345678901234567890123456789"}}),
            "a0123456789012345678901234567890123456789b");
}

// The fill as plainly written: one find-and-replace scan per pair, on a fresh copy.
std::string plain_fill(std::string text, std::initializer_list<TplPair> pairs) {
  for (const auto& [placeholder, value] : pairs) {
    std::string out;
    std::size_t copied = 0;
    // Searching resumes after the last replaced placeholder in the unfilled text, so no value is
    // searched by its own pair and matches never overlap.
    for (std::size_t f = text.find(placeholder); f != std::string::npos; f = text.find(placeholder, copied)) {
      out.append(text, copied, f - copied);
      out += value;
      copied = f + placeholder.size();
    }
    out.append(text, copied, std::string::npos);
    text = std::move(out);
  }
  return text;
}

TEST(Tpl, ALongPageFillsLikeOneScanPerPair) {
  // Long texts of placeholders, near misses and braces, filled by pairs whose values hold
  // braces and later pairs' placeholders, growing and shrinking, with and without room.
  const std::string_view pieces[] = {"{A}", "{B}", "{AB}", "{", "}", "x", "{{A}}", "{B", "yy\n", "{CSS}", "{A}{A}"};
  // A fixed seed and a linear congruential step give the same long texts on every run; next yields
  // 15 bits.
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 6; ++round) {
    std::string text;
    // Each text grows to at least 131,072 bytes, pieces separated by runs of up to 199 p's.
    while (text.size() < (std::size_t{1} << 17)) {
      text += pieces[next() % std::size(pieces)];
      text.append(next() % 200, 'p');
    }
    std::string roomy_text;
    // Even rounds reserve three times the size so tpl can grow in place; odd rounds reserve only
    // the text's size.
    roomy_text.reserve(round % 2 == 0 ? text.size() * 3 : text.size());
    roomy_text = text;
    // Values hold braces and later pairs' placeholders; {CSS} shrinks to nothing, {X} never
    // occurs, and {{A}} is searched only after {A} has been replaced.
    const std::initializer_list<TplPair> pairs = {{"{A}", "{B}-{"}, {"{CSS}", ""},    {"{B}", "<b>{AB}</b>"},
                                                  {"{AB}", "z"},    {"{X}", "never"}, {"{{A}}", "{A}"}};
    // text itself is left untouched as the input for plain_fill.
    EXPECT_EQ(tpl(std::move(roomy_text), pairs), plain_fill(text, pairs)) << round;
  }
  // Too many braces to keep their places: the same text all the same.
  const std::string braces(1 << 17, '{');
  // A text of 131,072 open braces with nothing to replace must come back unchanged.
  EXPECT_EQ(tpl(std::string(braces), {{"{A}", "x"}, {"{B}", "y"}}), braces);
}

TEST(Tpl, AnOwnedValueGivesTheSameTextAsAFill) {
  // A 1,000-byte value; a fresh copy is handed to tpl_with_owned_value for each template, which
  // cover none, one and two occurrences, adjacent ones and an empty template.
  const std::string big(1000, 'v');
  for (const std::string_view tmpl : {"<{C}>", "{C}", "none", "{C}|{C}", "{C}{C}x", ""}) {
    EXPECT_EQ(tpl_with_owned_value(tmpl, "{C}", std::string(big)), tpl(tmpl, {{"{C}", big}})) << tmpl;
  }
}

// Tests of real files, each run inside its own temporary directory made current.
class TemplateFiles : public testing::ScratchDirTest {};

TEST_F(TemplateFiles, LookupFallsBackFromConfiguredToDefaultToBuiltin) {
  const FsAssetResolver fs;
  // The default path's file ends in a line feed, which is kept as read.
  testing::put("SIDECAR/templates/p.html", "<p>{TEXT}</p>\n");
  testing::put("mine.html", "mine");
  testing::put("empty.html", "");
  // bad.html cannot be read as text, so below it counts as missing.
  testing::put("bad.html", "<p>\xFF</p>");
  // A directory bearing a template's name cannot be read as a file.
  std::filesystem::create_directories("adir.html");

  // The configured file wins when it is readable.
  EXPECT_EQ(load_template(fs, "mine.html", "SIDECAR/templates/p.html", "B"), "mine");
  EXPECT_EQ(load_template(fs, "missing.html", "SIDECAR/templates/p.html", "B"), "<p>{TEXT}</p>\n");
  // An empty configured path goes straight to the default.
  EXPECT_EQ(load_template(fs, "", "SIDECAR/templates/p.html", "B"), "<p>{TEXT}</p>\n");
  // An empty file is a valid template and ends the search.
  EXPECT_EQ(load_template(fs, "empty.html", "SIDECAR/templates/p.html", "B"), "");
  EXPECT_EQ(load_template(fs, "bad.html", "SIDECAR/templates/p.html", "B"), "<p>{TEXT}</p>\n");
  // When both the configured and the default path fail, the built-in text is used.
  EXPECT_EQ(load_template(fs, "adir.html", "missing.html", "B"), "B");
  EXPECT_EQ(load_template(fs, "missing.html", "bad.html", "B"), "B");
}

TEST_F(TemplateFiles, TemplateSetUsesSettingsDefaultsAndTheHyphenatedCodeBlockName) {
  const FsAssetResolver fs;
  // With no files and default settings every template is the built-in one.
  EXPECT_EQ(load_template_set(fs, RenderSettings{}), builtin_templates());

  testing::put("SIDECAR/templates/code-block.html", "hyphen");
  testing::put("SIDECAR/templates/base.html", "base file");
  testing::put("my/table.html", "my table");
  RenderSettings settings;
  // A configured base that is missing falls back to the base file under the sidecar, while the
  // configured table is read as given.
  settings.templates[TemplateKind::kBase] = "my/missing.html";
  settings.templates[TemplateKind::kTable] = "my/table.html";
  TemplateSet expected = builtin_templates();
  expected[TemplateKind::kBase] = "base file";
  expected[TemplateKind::kTable] = "my table";
  // Only the hyphenated code block file exists, and it is used.
  expected[TemplateKind::kCodeBlock] = "hyphen";
  EXPECT_EQ(load_template_set(fs, settings), expected);

  testing::put("SIDECAR/templates/code_block.html", "underscore");
  // Once the underscore name exists it comes before the hyphenated one.
  EXPECT_EQ(load_template_set(fs, settings)[TemplateKind::kCodeBlock], "underscore");
  testing::put("my/code.html", "configured");
  settings.templates[TemplateKind::kCodeBlock] = "my/code.html";
  // A configured code block path comes before both.
  EXPECT_EQ(load_template_set(fs, settings)[TemplateKind::kCodeBlock], "configured");
}

TEST_F(TemplateFiles, StyleBlocks) {
  const FsAssetResolver fs;
  testing::put("a.css", "a { color: red; }\n");
  testing::put("empty.css", "");
  testing::put("bad.css", "\xC3");
  std::filesystem::create_directories("dir.css");
  // The file's text is wrapped between a line after <style> and a line before </style>, so its own
  // final line feed makes two.
  EXPECT_EQ(css_style_block(fs, "a.css"), "<style>\na { color: red; }\n\n</style>");
  // An empty but readable file still gives a style element.
  EXPECT_EQ(css_style_block(fs, "empty.css"), "<style>\n\n</style>");
  // Anything unreadable, an empty path included, gives no element at all.
  for (const char* unreadable : {"missing.css", "bad.css", "dir.css", ""}) {
    EXPECT_EQ(css_style_block(fs, unreadable), "") << unreadable;
  }
}

TEST(TemplateLookup, ReadsInTableOrderAndTriesTheConfiguredPathFirst) {
  // The resolver holds no files, so every lookup fails and each path tried shows up in reads.
  testing::MemoryAssetResolver assets;
  RenderSettings settings;
  // The header is pointed at the base template's configured path, so its first read is base.html.
  settings.templates[TemplateKind::kHeader] = settings.templates[TemplateKind::kBase];
  (void)load_template_set(assets, settings);
  // Ten kinds in table order, each tried at its configured path (by default the same as its
  // default path) and then at the default path; the code block adds a third try under the
  // hyphenated name.
  const std::vector<std::string> expected = {
      "SIDECAR/templates/base.html",       "SIDECAR/templates/base.html",       "SIDECAR/templates/layout.html",
      "SIDECAR/templates/layout.html",     "SIDECAR/templates/base.html",       "SIDECAR/templates/header.html",
      "SIDECAR/templates/section.html",    "SIDECAR/templates/section.html",    "SIDECAR/templates/paragraph.html",
      "SIDECAR/templates/paragraph.html",  "SIDECAR/templates/list.html",       "SIDECAR/templates/list.html",
      "SIDECAR/templates/figure.html",     "SIDECAR/templates/figure.html",     "SIDECAR/templates/code_block.html",
      "SIDECAR/templates/code_block.html", "SIDECAR/templates/code-block.html", "SIDECAR/templates/admonition.html",
      "SIDECAR/templates/admonition.html", "SIDECAR/templates/table.html",      "SIDECAR/templates/table.html",
  };
  EXPECT_EQ(assets.reads, expected);
}

// The files a build refuses to write over: every file that rendering reads, but for the
// settings file itself, must be among those listed for the settings and the sidecar's figures.
TEST(PageFiles, HoldEveryFileThatRenderingReads) {
  // Three settings files: none, one configuring templates, styles and a header logo, and one with
  // an empty reset style and a logo given as a web address.
  const std::string settings_text[] = {
      "",
      "render:\n  templates:\n    base: t/b.html\n    code_block: t/c.html\n  css:\n    layout: c/l.css\n"
      "    cover: c/cover.css\n  header:\n    logo: img/logo.svg\n",
      "render:\n  css:\n    reset: \"\"\n  assets:\n    logo: https://x.org/logo.svg\n",
  };
  // Two figures, one a file and one a data URI, and a paragraph whose src is not a figure source.
  const std::string sidecar =
      "injections:\n"
      "  - {type: figure, src: img/fig.png, target: {section: '1'}}\n"
      "  - {type: figure, src: 'data:image/png;base64,AA==', target: {section: '1'}}\n"
      "  - {type: paragraph, text: x, src: img/not-read.png, target: {section: '1'}}\n";
  document::Document base = testing::document_with({testing::section("1", {testing::paragraph("a.io & b")})});
  base.metadata = {{"Author", "A"}};
  const auto entries = inject::read_sidecar_entries(sidecar);
  ASSERT_TRUE(entries);
  // Only figure entries give sources, data URIs included.
  EXPECT_EQ(inject::figure_sources(*entries), (std::vector<std::string>{"img/fig.png", "data:image/png;base64,AA=="}));
  auto document = inject::merge_sidecar_entries(base, *entries, true, [](std::string_view) {});
  ASSERT_TRUE(document);
  for (const std::string& text : settings_text) {
    testing::MemoryAssetResolver assets;
    assets.files["SIDECAR/sidecar.yaml"] = text;
    const RenderSettings settings = read_render_settings(assets);
    std::vector<std::string> listed = inject::figure_sources(*entries);
    // The paths page_files lists for these settings join the figure sources.
    for (const PageFile& file : page_files(settings)) listed.push_back(file.path);
    // Reads made while the settings were loaded are dropped, so only rendering's reads are
    // checked.
    assets.reads.clear();
    (void)render_html(*document, assets);
    for (const std::string& read : assets.reads) {
      if (read.empty() || read == "SIDECAR/sidecar.yaml") continue;  // an empty path names no file
      // Every other path rendering tried must be in the listed set.
      EXPECT_NE(std::find(listed.begin(), listed.end(), read), listed.end()) << read << " with\n" << text;
    }
  }
}

}  // namespace
}  // namespace scrivlet::render

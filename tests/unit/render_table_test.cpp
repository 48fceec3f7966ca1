/*
 * Checks how a table node is turned into HTML by block rendering. table_html fills a template that
 * is only {TABLE}, so the output is the bare table markup, which with_head and without_head wrap
 * in the expected outer tags. Column names, when given, decide both the head and every row's
 * width. The other tests fill a template holding {CAPTION}, {TABLE} and {DATA_SOURCE} to show what
 * each receives and in which order, and check the built-in table template.
 */
#include <gtest/gtest.h>

#include "render/blocks.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

// The table template filled as block rendering fills it.
std::string render_table(const document::TableNode& table, const TemplateSet& templates) {
  // Default settings and an empty in-memory resolver, so nothing is read from disk.
  const RenderSettings settings;
  const testing::MemoryAssetResolver assets;
  return testing::block_html(table, templates, settings, assets);
}

// Passing std::nullopt for columns gives a table without thead; an empty vector still gives one.
std::string table_html(const std::string& data, std::optional<std::vector<std::string>> columns) {
  TemplateSet templates;
  templates[TemplateKind::kTable] = "{TABLE}";
  return render_table(document::TableNode{data, std::nullopt, std::move(columns), std::nullopt, "t"}, templates);
}

std::string with_head(const std::string& head, const std::string& body) {
  return "<table class=\"svt-table-inner\"><thead><tr>" + head + "</tr></thead><tbody>" + body + "</tbody></table>";
}
std::string without_head(const std::string& body) {
  return "<table class=\"svt-table-inner\"><tbody>" + body + "</tbody></table>";
}

// Row widths, empty data and escaping, each checked as the bare table markup.
TEST(RenderTable, HeadAndBodyShapes) {
  const std::vector<std::string> ab = {"a", "b"};
  const std::string head_ab = "<th>a</th><th>b</th>";
  // Extra cells are dropped, missing cells are empty.
  EXPECT_EQ(table_html("1,2,3\n1", ab),
            with_head(head_ab, "<tr><td>1</td><td>2</td></tr><tr><td>1</td><td></td></tr>"));
  // Without column names every row is as wide as the widest.
  EXPECT_EQ(table_html("x,y\r\nz\r\n", std::nullopt),
            without_head("<tr><td>x</td><td>y</td></tr><tr><td>z</td><td></td></tr>"));
  // Cells are trimmed and empty ones kept: "a , b , , " splits into "a ", " b ", " ", " " and
  // gives four cells, two of them empty.
  EXPECT_EQ(table_html("a , b , , ", std::nullopt), without_head("<tr><td>a</td><td>b</td><td></td><td></td></tr>"));
  // No data rows.
  EXPECT_EQ(table_html(" \n", std::vector<std::string>{"a", "b", "c"}),
            with_head("<th>a</th><th>b</th><th>c</th>", "<tr><td colspan=\"3\"></td></tr>"));
  // With an empty name list and no data the lone cell still spans one column, not zero; on the
  // next line no names at all means no colspan.
  EXPECT_EQ(table_html("", std::vector<std::string>{}), with_head("", "<tr><td colspan=\"1\"></td></tr>"));
  EXPECT_EQ(table_html("", std::nullopt), without_head("<tr><td></td></tr>"));
  // An empty list of names still gives a head, and rows without cells.
  EXPECT_EQ(table_html("1,2\n3", std::vector<std::string>{}), with_head("", "<tr></tr><tr></tr>"));
  // Cells and names are escaped.
  EXPECT_EQ(table_html("\"<x>\",&", std::vector<std::string>{"<a>", "b&c"}),
            with_head("<th>&lt;a&gt;</th><th>b&amp;c</th>", "<tr><td>&quot;&lt;x&gt;&quot;</td><td>&amp;</td></tr>"));
}

TEST(RenderTable, FillsCaptionTableAndDataSourceInOrder) {
  const std::string table = without_head("<tr><td>1</td></tr>");
  TemplateSet templates;
  templates[TemplateKind::kTable] = "[{CAPTION}]({TABLE})<{DATA_SOURCE}>";
  document::TableNode node{"1\n\n", std::nullopt, std::nullopt, std::nullopt, "t"};
  // Without a caption {CAPTION} becomes nothing, and {DATA_SOURCE} receives the raw data
  // unchanged, blank lines and all, though the table shows a single row.
  EXPECT_EQ(render_table(node, templates), "[](" + table + ")<1\n\n>");
  node.caption = "";
  // An empty caption is not the same as none: the caption div is still written.
  EXPECT_EQ(render_table(node, templates), "[<div class=\"svt-table-caption\"></div>](" + table + ")<1\n\n>");
  // A caption holding {TABLE} receives the table too; the data's own placeholders stay.
  node.caption = "C & {TABLE}";
  // Once data_source is set, the table is built from it rather than from the data, and
  // {DATA_SOURCE} receives it too.
  node.data_source = "{CAPTION}";
  // Pairs are filled in order: the caption is placed before {TABLE} is searched, so its {TABLE} is
  // filled, while the cell text and the data source arrive after {CAPTION} was searched and keep
  // theirs.
  EXPECT_EQ(render_table(node, templates), "[<div class=\"svt-table-caption\">C &amp; " +
                                               without_head("<tr><td>{CAPTION}</td></tr>") + "</div>](" +
                                               without_head("<tr><td>{CAPTION}</td></tr>") + ")<{CAPTION}>");
}

TEST(RenderTable, BuiltinTemplateHasNoRawData) {
  const document::TableNode node{"raw,data", "Cap", std::nullopt, std::nullopt, "t"};
  // The built-in template has no {DATA_SOURCE} slot, so "raw,data" appears only as table cells.
  EXPECT_EQ(render_table(node, builtin_templates()),
            "<div class=\"svt-table\">\n  <div class=\"svt-table-caption\">Cap</div>\n  <div "
            "class=\"svt-table-scroll\">\n    " +
                without_head("<tr><td>raw</td><td>data</td></tr>") + "\n  </div>\n</div>");
}

}  // namespace
}  // namespace scrivlet::render

#include "render/table.hpp"

#include <algorithm>

#include "common/csv.hpp"
#include "render/inline.hpp"

namespace scrivlet::render {
namespace {

// The cells of a row at positions 0 to width - 1, empty where the row is shorter.
void append_cells(std::string& out, const CsvRow& row, std::size_t width) {
  out += "<tr>";
  for (std::size_t k = 0; k < width; ++k) {
    out += "<td>";
    if (k < row.size()) append_escaped_html(out, row[k]);
    out += "</td>";
  }
  out += "</tr>";
}

}  // namespace

std::string table_caption_html(const document::TableNode& table) {
  if (!table.caption) return {};
  return "<div class=\"svt-table-caption\">" + escape_html(*table.caption) + "</div>";
}

std::string table_html(const document::TableNode& table) {
  const std::vector<CsvRow> rows = parse_csv_rows(table.data_source);
  std::string html = "<table class=\"svt-table-inner\">";
  if (table.columns) {
    const std::vector<std::string>& columns = *table.columns;
    html += "<thead><tr>";
    for (const std::string& name : columns) {
      html += "<th>";
      append_escaped_html(html, name);
      html += "</th>";
    }
    html += "</tr></thead><tbody>";
    for (const CsvRow& row : rows) append_cells(html, row, columns.size());
    if (rows.empty())
      html += "<tr><td colspan=\"" + std::to_string(std::max<std::size_t>(columns.size(), 1)) + "\"></td></tr>";
  } else {
    html += "<tbody>";
    std::size_t width = 0;
    for (const CsvRow& row : rows) width = std::max(width, row.size());
    for (const CsvRow& row : rows) append_cells(html, row, width);
    if (rows.empty()) html += "<tr><td></td></tr>";
  }
  html += "</tbody></table>";
  return html;
}

void write_table_fill(PageText& page, const TemplateCut& cut, const document::TableNode& table) {
  const std::string values[] = {table_caption_html(table), table_html(table), escape_html(table.data_source)};
  write_fill(page, cut, [&](int slot, std::string& out) { out += values[slot]; });
}

}  // namespace scrivlet::render

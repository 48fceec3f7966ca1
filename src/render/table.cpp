#include "render/table.hpp"

#include <algorithm>
#include <optional>

#include "common/utf8.hpp"
#include "render/fills.hpp"
#include "render/inline.hpp"

namespace scrivlet::render {
namespace {

// The next line of the text that is not blank, trimmed, advancing pos past it.
std::optional<std::string_view> next_csv_data_row(std::string_view text, std::size_t& pos) {
  while (pos < text.size()) {
    const std::size_t newline = text.find('\n', pos);
    const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    // Trimming also drops the carriage return of a CRLF line end.
    const std::string_view line = trim_white(text.substr(pos, end - pos));
    pos = newline == std::string_view::npos ? text.size() : newline + 1;
    if (!line.empty()) return line;
  }
  return std::nullopt;
}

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

CsvRow split_csv_cells(std::string_view line) {
  CsvRow cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    cells.push_back(trim_white(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return cells;
}

std::vector<CsvRow> parse_csv_rows(std::string_view text) {
  std::vector<CsvRow> rows;
  std::size_t pos = 0;
  while (const auto line = next_csv_data_row(text, pos)) rows.push_back(split_csv_cells(*line));
  return rows;
}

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

std::string render_table(const document::TableNode& table, const TemplateSet& templates) {
  const fills::FillCuts cuts(templates);
  std::string out;
  PageText page(out, cuts.names);
  write_table_fill(page, cuts.table, table);
  return out;
}

void write_table_fill(PageText& page, const TemplateCut& cut, const document::TableNode& table) {
  const std::string values[] = {table_caption_html(table), table_html(table), escape_html(table.data_source)};
  write_fill(page, cut, [&](int slot, std::string& out) { out += values[slot]; });
}

}  // namespace scrivlet::render

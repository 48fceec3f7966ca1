#include "inject/table_forms.hpp"

#include <string_view>

#include "common/utf8.hpp"

namespace scrivlet::inject {
namespace {

// Lines split at line feeds, one carriage return before each dropped; a final line feed starts
// no further line.
std::vector<std::string_view> csv_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = lf + 1;
  }
  return lines;
}

// Cells split at every comma (no quoting), each trimmed of white space.
std::vector<std::string> csv_cells(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    cells.emplace_back(trim_white(line.substr(start, comma == std::string_view::npos ? std::string_view::npos
                                                                                    : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return cells;
}

void append_row(std::string& data, const std::vector<std::string>& cells, bool first_row) {
  if (!first_row) data += '\n';
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) data += ',';
    data += cells[i];
  }
}

Result<TableData> from_csv(std::string_view csv) {
  TableData table;
  bool header_seen = false, first_row = true;
  for (const auto line : csv_lines(csv)) {
    if (is_blank(line)) continue;
    if (!header_seen) {
      table.columns = csv_cells(line);
      header_seen = true;
      continue;
    }
    append_row(table.data_source, csv_cells(line), first_row);
    first_row = false;
  }
  if (!header_seen) return Error("CSV is empty");
  return table;
}

}  // namespace

Result<TableData> table_data(const InjectionSpec& entry) {
  if (entry.data_source) return TableData{*entry.data_source, entry.columns};
  if (entry.csv) return from_csv(*entry.csv);
  if (entry.headers && entry.rows) {
    TableData table{std::string(), entry.headers};
    for (std::size_t i = 0; i < entry.rows->size(); ++i) append_row(table.data_source, (*entry.rows)[i], i == 0);
    return table;
  }
  return Error("table injection requires data_source, csv, or headers+rows");
}

}  // namespace scrivlet::inject

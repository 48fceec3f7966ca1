/*
 * Turns a table entry into TableData by trying its forms in a fixed order. One template serves
 * both the const and the mutable overload, so the order and the error text stay the same for each.
 */
#include "inject/table_forms.hpp"

#include <string_view>

#include "common/csv.hpp"
#include "inject/injected_nodes.hpp"

namespace scrivlet::inject {
namespace {

// Cells joined with ",", after a line feed unless it is the first row.
template <class Cells>
void append_row(std::string& data, const Cells& cells, bool first_row) {
  if (!first_row) data += '\n';
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) data += ',';
    data += cells[i];
  }
}

Result<TableData> from_csv(std::string_view csv) {
  const std::vector<CsvRow> rows = parse_csv_rows(csv);
  // The first row that is not blank names the columns.
  if (rows.empty()) return Error("CSV is empty");
  TableData table{std::string(), std::vector<std::string>(rows[0].begin(), rows[0].end())};
  // Example: csv "a,b\n1,2\n3,4" gives columns a,b and data_source "1,2\n3,4". The first data row
  // is rows[1], hence i == 1 for the row without a leading line feed.
  for (std::size_t i = 1; i < rows.size(); ++i) append_row(table.data_source, rows[i], i == 1);
  return table;
}

template <class Spec>
Result<TableData> data_of(Spec& entry) {
  auto* extras = entry.extras();
  // data_source wins even when csv or headers are also given. Columns then come only from the
  // extras, and stay absent when the entry has none.
  if (auto* data = entry.text(TextField::DataSource)) {
    TableData table{take(*data), std::nullopt};
    if (extras) table.columns = take(extras->columns);
    return table;
  }
  if (auto* csv = entry.text(TextField::Csv)) return from_csv(*csv);
  // Both headers and rows are needed: either one alone falls through to the error.
  if (extras && extras->headers && extras->rows) {
    TableData table{std::string(), take(extras->headers)};
    const auto& rows = *extras->rows;
    for (std::size_t i = 0; i < rows.size(); ++i) append_row(table.data_source, rows[i], i == 0);
    return table;
  }
  return Error("table injection requires data_source, csv, or headers+rows");
}

}  // namespace

Result<TableData> table_data(const InjectionSpec& entry) { return data_of(entry); }

Result<TableData> table_data(InjectionSpec& entry) { return data_of(entry); }

}  // namespace scrivlet::inject

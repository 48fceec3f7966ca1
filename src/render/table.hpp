#pragma once
// Table blocks: comma-separated rows (no quoting) as a table element, written through an output
// that appends the HTML or counts it (render/markup.hpp), and filled into the table template.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/csv.hpp"
#include "document/document.hpp"
#include "render/markup.hpp"
#include "render/page_text.hpp"

namespace scrivlet::render {

namespace table_markup {
inline constexpr std::string_view kTableOpen = "<table class=\"svt-table-inner\">";
inline constexpr std::string_view kHeadOpen = "<thead><tr>";
inline constexpr std::string_view kHeadCellOpen = "<th>";
inline constexpr std::string_view kHeadCellClose = "</th>";
inline constexpr std::string_view kHeadClose = "</tr></thead>";
inline constexpr std::string_view kBodyOpen = "<tbody>";
inline constexpr std::string_view kRowOpen = "<tr>";
inline constexpr std::string_view kCellOpen = "<td>";
inline constexpr std::string_view kCellClose = "</td>";
inline constexpr std::string_view kEmptyCell = "<td></td>";
inline constexpr std::string_view kRowClose = "</tr>";
inline constexpr std::string_view kTableClose = "</tbody></table>";
// The one row of a table without rows: a cell across the named columns, or an empty cell.
inline constexpr std::string_view kSpanRowOpen = "<tr><td colspan=\"";
inline constexpr std::string_view kSpanRowClose = "\"></td></tr>";
inline constexpr std::string_view kEmptyRow = "<tr><td></td></tr>";
}  // namespace table_markup

// How many cells the widest row of the data has.
std::size_t widest_row(std::string_view data);

// The cells of a row at positions 0 to width - 1, empty where the row is shorter: a row as wide
// as the widest may be almost all of them.
template <class Out>
void table_row(Out& out, const CsvRow& row, std::size_t width) {
  using namespace table_markup;
  out.literal(kRowOpen);
  const std::size_t filled = std::min(row.size(), width);
  for (std::size_t k = 0; k < filled; ++k) {
    out.literal(kCellOpen);
    out.escaped(row[k]);
    out.literal(kCellClose);
  }
  out.repeat(kEmptyCell, width - filled);
  out.literal(kRowClose);
}

// The table element of the rows; after_row() is called after each row, where what is written so
// far may be handed on.
template <class Out, class AfterRow>
void table_element(Out& out, const document::TableNode& table, const AfterRow& after_row) {
  using namespace table_markup;
  out.literal(kTableOpen);
  std::size_t width = 0;
  if (table.columns) {
    out.literal(kHeadOpen);
    for (const std::string& name : *table.columns) {
      out.literal(kHeadCellOpen);
      out.escaped(name);
      out.literal(kHeadCellClose);
    }
    out.literal(kHeadClose);
    width = table.columns->size();
  } else {
    width = widest_row(table.data_source);
  }
  out.literal(kBodyOpen);
  CsvRows rows(table.data_source);
  bool any = false;
  while (const CsvRow* row = rows.next()) {
    table_row(out, *row, width);
    any = true;
    after_row();
  }
  if (!any && table.columns) {
    out.literal(kSpanRowOpen);
    out.number(std::max<std::size_t>(width, 1));
    out.literal(kSpanRowClose);
  } else if (!any) {
    out.literal(kEmptyRow);
  }
  out.literal(kTableClose);
}

// The table template filled with the caption, the table element and the raw data.
void write_table_fill(PageText& page, const TemplateCut& cut, const document::TableNode& table,
                      const std::function<void()>& after_row = {});

}  // namespace scrivlet::render

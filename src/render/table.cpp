#include "render/table.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "common/csv.hpp"
#include "common/lines.hpp"
#include "common/utf8.hpp"
#include "render/inline.hpp"
#include "render/template_kinds.hpp"

namespace scrivlet::render {
namespace {

constexpr std::string_view kTableOpen = "<table class=\"svt-table-inner\">";
constexpr std::string_view kHeadOpen = "<thead><tr>";
constexpr std::string_view kHeadCellOpen = "<th>";
constexpr std::string_view kHeadCellClose = "</th>";
constexpr std::string_view kHeadClose = "</tr></thead>";
constexpr std::string_view kBodyOpen = "<tbody>";
constexpr std::string_view kRowOpen = "<tr>";
constexpr std::string_view kCellOpen = "<td>";
constexpr std::string_view kCellClose = "</td>";
constexpr std::string_view kRowClose = "</tr>";
constexpr std::string_view kTableClose = "</tbody></table>";
// The one row of a table without rows: a cell across the named columns, or an empty cell.
constexpr std::string_view kSpanRowOpen = "<tr><td colspan=\"";
constexpr std::string_view kSpanRowClose = "\"></td></tr>";
constexpr std::string_view kEmptyRow = "<tr><td></td></tr>";

// How many rows the data has, how many cells its widest row and how long its longest line.
struct Shape {
  std::size_t rows = 0;
  std::size_t widest = 0;
  std::size_t longest = 0;
};
Shape shape(std::string_view data) {
  Shape s;
  LineReader lines(data, LineEnds::LastLineFeedOptional);
  while (const auto line = lines.next()) {
    s.longest = std::max(s.longest, line->size());
    if (is_blank(*line)) continue;
    ++s.rows;
    s.widest = std::max<std::size_t>(s.widest, std::count(line->begin(), line->end(), ',') + 1);
  }
  return s;
}

// The cells of a row at positions 0 to width - 1, empty where the row is shorter. Empty cells
// are copied in runs: a row as wide as the widest may be almost all of them.
void append_row(std::string& out, const CsvRow& row, std::size_t width) {
  static const std::string kEmptyCells = [] {
    std::string run;
    for (int k = 0; k < 256; ++k) run.append(kCellOpen).append(kCellClose);
    return run;
  }();
  constexpr std::size_t kEmptyCell = kCellOpen.size() + kCellClose.size();
  out += kRowOpen;
  const std::size_t filled = std::min(row.size(), width);
  for (std::size_t k = 0; k < filled; ++k) {
    out += kCellOpen;
    append_escaped_html(out, row[k]);
    out += kCellClose;
  }
  for (std::size_t empty = width - filled; empty > 0;) {
    const std::size_t run = std::min(empty, kEmptyCells.size() / kEmptyCell);
    out.append(kEmptyCells, 0, run * kEmptyCell);
    empty -= run;
  }
  out += kRowClose;
}

std::size_t row_bound(std::size_t width) {
  return add_sizes(kRowOpen.size() + kRowClose.size(), times_size(width, kCellOpen.size() + kCellClose.size()));
}

// The width of the body's rows: the named columns', else the widest row's.
std::size_t body_width(const document::TableNode& table, const Shape& s) {
  return table.columns ? table.columns->size() : s.widest;
}

}  // namespace

void append_table_element(std::string& out, const document::TableNode& table, const std::function<void()>& after_row) {
  out += kTableOpen;
  std::size_t width = 0;
  if (table.columns) {
    out += kHeadOpen;
    for (const std::string& name : *table.columns) {
      out += kHeadCellOpen;
      append_escaped_html(out, name);
      out += kHeadCellClose;
    }
    out += kHeadClose;
    width = table.columns->size();
  } else {
    width = shape(table.data_source).widest;
  }
  out += kBodyOpen;
  CsvRows rows(table.data_source);
  bool any = false;
  while (const CsvRow* row = rows.next()) {
    append_row(out, *row, width);
    any = true;
    if (after_row) after_row();
  }
  if (!any && table.columns) {
    out += kSpanRowOpen;
    char digits[20];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, std::max<std::size_t>(width, 1)).ptr);
    out += kSpanRowClose;
  } else if (!any) {
    out += kEmptyRow;
  }
  out += kTableClose;
}

std::size_t table_element_bound(const document::TableNode& table) {
  const Shape s = shape(table.data_source);
  std::size_t size = kTableOpen.size() + kBodyOpen.size() + kTableClose.size();
  if (table.columns) {
    size += kHeadOpen.size() + kHeadClose.size();
    for (const std::string& name : *table.columns) {
      size = add_sizes(size, add_sizes(kHeadCellOpen.size() + kHeadCellClose.size(), times_size(name.size(), 6)));
    }
  }
  // Every cell's text is part of the data, escaped at most six bytes a byte.
  size = add_sizes(size, times_size(table.data_source.size(), 6));
  size = add_sizes(size, times_size(s.rows, row_bound(body_width(table, s))));
  return add_sizes(size, kSpanRowOpen.size() + 20 + kSpanRowClose.size() + kEmptyRow.size());
}

std::size_t table_row_bound(const document::TableNode& table) {
  const Shape s = shape(table.data_source);
  return add_sizes(row_bound(body_width(table, s)), times_size(s.longest, 6));
}

void write_table_fill(PageText& page, const TemplateCut& cut, const document::TableNode& table,
                      const std::function<void()>& after_row) {
  std::string caption;
  HtmlOut caption_out{caption};
  table_caption(caption_out, table.caption);
  write_fill(page, cut, [&](int slot, std::string& out) {
    switch (slot) {
      case kTableCaption: out += caption; break;
      case kTableHtml: append_table_element(out, table, after_row); break;
      case kTableData: append_escaped_html(out, table.data_source); break;
      default: break;
    }
  });
}

}  // namespace scrivlet::render

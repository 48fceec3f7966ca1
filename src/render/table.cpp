/*
 * Writes a table block into its template: the caption is written once into its own string, and
 * each slot of the fill then gets the caption, the table element, or the escaped raw data.
 * widest_row gives the row width when no columns are named.
 */
#include "render/table.hpp"

#include <algorithm>

#include "common/lines.hpp"
#include "common/utf8.hpp"
#include "render/template_kinds.hpp"

namespace scrivlet::render {

std::size_t widest_row(std::string_view data) {
  std::size_t widest = 0;
  LineReader lines(data, LineEnds::LastLineFeedOptional);
  while (const auto line = lines.next()) {
    // Cells are counted as commas plus one, with no quoting, so "a,b,c" gives 3. Blank lines count
    // nothing, so data without rows gives 0.
    if (!is_blank(*line)) widest = std::max<std::size_t>(widest, std::count(line->begin(), line->end(), ',') + 1);
  }
  return widest;
}

void write_table_fill(PageText& page, const TemplateCut& cut, const document::TableNode& table,
                      const std::function<void()>& after_row) {
  std::string caption;
  HtmlOut caption_out{caption};
  table_caption(caption_out, table.caption);
  write_fill(page, cut, [&](int slot, std::string& text) {
    HtmlOut out{text};
    switch (slot) {
      case kTableCaption: out.literal(caption); break;
      case kTableHtml:
        table_element(out, table, [&] {
          if (after_row) after_row();
        });
        break;
      case kTableData: out.escaped(table.data_source); break;
      // Any other slot of the fill is left empty.
      default: break;
    }
  });
}

}  // namespace scrivlet::render

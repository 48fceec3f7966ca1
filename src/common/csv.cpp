#include "common/csv.hpp"

#include "common/lines.hpp"
#include "common/utf8.hpp"

namespace scrivlet {
namespace {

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

}  // namespace

std::vector<CsvRow> parse_csv_rows(std::string_view text) {
  std::vector<CsvRow> rows;
  LineReader lines(text, LineEnds::LastLineFeedOptional);
  while (const auto line = lines.next()) {
    if (!is_blank(*line)) rows.push_back(split_csv_cells(*line));
  }
  return rows;
}

}  // namespace scrivlet

/*
 * Splits text into rows of comma-separated cells by reading it line by line and reusing one cell
 * vector between rows.
 */
#include "common/csv.hpp"

#include "common/utf8.hpp"

namespace scrivlet {

const CsvRow* CsvRows::next() {
  while (const auto line = lines_.next()) {
    if (is_blank(*line)) continue;
    cells_.clear();
    for (std::size_t start = 0;;) {
      const std::size_t comma = line->find(',', start);
      // Example: "a, ,b" gives the cells "a", "" and "b"; the last cell runs to the end of the
      // line.
      cells_.push_back(trim_white(line->substr(start, comma == std::string_view::npos ? line->npos : comma - start)));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return &cells_;
  }
  return nullptr;
}

std::vector<CsvRow> parse_csv_rows(std::string_view text) {
  std::vector<CsvRow> rows;
  CsvRows reader(text);
  while (const CsvRow* row = reader.next()) rows.push_back(*row);
  return rows;
}

}  // namespace scrivlet

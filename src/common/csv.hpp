#pragma once
// Comma-separated rows as tables carry them: no quoting, every comma splits, cells trimmed.

#include <string_view>
#include <vector>

#include "common/lines.hpp"

namespace scrivlet {

using CsvRow = std::vector<std::string_view>;

// The rows of every line that is not blank, in line order, one at a time (views into the
// text). Lines end at a line feed or CR LF; a final line feed starts no further line. A row's
// cells are split at every comma and each trimmed of white space; empty cells remain.
class CsvRows {
 public:
  explicit CsvRows(std::string_view text) : lines_(text, LineEnds::LastLineFeedOptional) {}
  // The next row's cells, valid until the next call; null after the last row.
  const CsvRow* next();

 private:
  LineReader lines_;
  CsvRow cells_;
};

// Every row at once.
std::vector<CsvRow> parse_csv_rows(std::string_view text);

}  // namespace scrivlet

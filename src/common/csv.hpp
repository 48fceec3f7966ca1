#pragma once
// Comma-separated rows as tables carry them: no quoting, every comma splits, cells trimmed.

#include <string_view>
#include <vector>

namespace scrivlet {

using CsvRow = std::vector<std::string_view>;

// The rows of every line that is not blank, in line order (views into the text). Lines end at a
// line feed or CR LF; a final line feed starts no further line. A row's cells are split at every
// comma and each trimmed of white space; empty cells remain.
std::vector<CsvRow> parse_csv_rows(std::string_view text);

}  // namespace scrivlet

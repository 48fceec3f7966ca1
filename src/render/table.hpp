#pragma once
// Table blocks: comma-separated rows (no quoting) filled into the table template.

#include <string>
#include <string_view>
#include <vector>

#include "document/document.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

using CsvRow = std::vector<std::string_view>;

// The cells of one trimmed line: split at every comma, each trimmed; empty cells remain.
CsvRow split_csv_cells(std::string_view line);

// The rows of every line that is not blank, in line order (views into the text).
std::vector<CsvRow> parse_csv_rows(std::string_view text);

// The table template filled with the caption, the table element and the raw data.
std::string render_table(const document::TableNode& table, const TemplateSet& templates);

}  // namespace scrivlet::render

#pragma once
// The four ways a table entry gives its data: data_source, csv, headers with rows, or none.

#include <optional>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "inject/sidecar_entries.hpp"

namespace scrivlet::inject {

struct TableData {
  std::string data_source;  // the data rows only, cells joined with ",", rows with "\n"
  std::optional<std::vector<std::string>> columns;
};

// The first form that applies: data_source (with the entry's columns), csv (its first non-blank
// line is the header), headers and rows; otherwise an error.
// From a mutable entry the data and columns are moved out of it.
Result<TableData> table_data(const InjectionSpec& entry);
Result<TableData> table_data(InjectionSpec& entry);

}  // namespace scrivlet::inject

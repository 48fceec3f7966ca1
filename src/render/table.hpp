#pragma once
// Table blocks: comma-separated rows (no quoting) filled into the table template.

#include <cstddef>
#include <functional>
#include <string>

#include "document/document.hpp"
#include "render/markup.hpp"
#include "render/page_text.hpp"

namespace scrivlet::render {

// The table element of the rows, appended to out; after_row() is called after each row, where
// what is written so far may be handed on.
void append_table_element(std::string& out, const document::TableNode& table,
                          const std::function<void()>& after_row = {});

// At least the length of the table element, worked out from the same fragments without writing
// them (the rows and the widest row are counted, no cell is).
std::size_t table_element_bound(const document::TableNode& table);
// At least the length of its longest row.
std::size_t table_row_bound(const document::TableNode& table);

// The table template filled with the caption, the table element and the raw data.
void write_table_fill(PageText& page, const TemplateCut& cut, const document::TableNode& table,
                      const std::function<void()>& after_row = {});

}  // namespace scrivlet::render

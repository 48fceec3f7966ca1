#pragma once
// Table blocks: comma-separated rows (no quoting) filled into the table template.

#include <string>

#include "document/document.hpp"
#include "render/template_cut.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

// The table element of the rows.
std::string table_html(const document::TableNode& table);
// The caption element, or the empty text without a caption.
std::string table_caption_html(const document::TableNode& table);

// The table template filled with the caption, the table element and the raw data.
void write_table_fill(PageText& page, const TemplateCut& cut, const document::TableNode& table);

}  // namespace scrivlet::render

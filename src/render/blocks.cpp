/*
 * Out-of-line members of BlockSwitches and BlockWriter.
 */
#include "render/blocks.hpp"

#include "render/table.hpp"

namespace scrivlet::render {

// Each switch is on unless the settings turn its component off; they are read once here, not once
// per block.
BlockSwitches::BlockSwitches(const RenderSettings& settings)
    : section(!settings.component_off("section")),
      paragraph(!settings.component_off("paragraph")),
      bullet_list(!settings.component_off("bullet_list")),
      ordered_list(!settings.component_off("ordered_list")),
      list_item(!settings.component_off("list_item")),
      figure(!settings.component_off("figure")),
      code_block(!settings.component_off("code_block")),
      table(!settings.component_off("table")),
      admonition(!settings.component_off("admonition")) {}

// A nested item opens its nested list markup right after its lead-in.
void BlockWriter::item_open(std::string_view text, bool bold, bool nested) {
  HtmlOut out{page_.text()};
  render::item_open(out, text, bold);
  if (nested) out.literal(kNestedListOpen);
}

void BlockWriter::item_close(bool nested) {
  HtmlOut out{page_.text()};
  render::item_close(out, nested);
}

// An empty Flush makes the table go out whole, with no handing on between rows.
void BlockWriter::table(const document::TableNode& table, bool by_row) {
  write_table_fill(page_, cuts_[TemplateKind::kTable], table, by_row ? flush_ : Flush());
}

}  // namespace scrivlet::render

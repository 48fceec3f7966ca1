/*
 * Reads a TEXT file into the parser's form and writes it out as BASE AST JSON.
 */
#include "cli/commands.hpp"
#include "cli/output_guard.hpp"
#include "cli/outputs.hpp"
#include "common/file_io.hpp"
#include "common/utf8.hpp"
#include "parser/parser.hpp"

namespace scrivlet::cli {

Result<parser::ParsedText> read_base(const std::string& text_file, bool regular_only) {
  // With regular_only, read_regular_file_text is used, so pipes and devices are never read.
  auto text = regular_only ? read_regular_file_text(text_file) : read_file_text(text_file);
  if (!text) return Error::wrap("failed to read input file: " + to_utf8_lossy(text_file), std::move(text).error());
  return parser::parse_owned_text(std::move(*text));
}

Status run_parse(const ParseCommand& command) {
  // The check runs before anything is read or written, so an -o naming the input is refused while
  // the input is still intact.
  if (auto refused = refuse_overwriting({{command.input, "input file"}}, {{command.output, "output file"}}); !refused) {
    return refused;
  }
  const auto base = read_base(command.input);
  if (!base) return base.error();
  return write_flat_json(command.output, base->flat(), "output file");
}

}  // namespace scrivlet::cli

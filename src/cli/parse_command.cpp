#include "cli/commands.hpp"
#include "cli/output_guard.hpp"
#include "common/file_io.hpp"
#include "common/leave_to_exit.hpp"
#include "common/utf8.hpp"
#include "document/json_writer.hpp"
#include "parser/parser.hpp"

namespace scrivlet::cli {

Result<document::Document> read_base(const std::string& text_file) {
  // The source text is dropped as soon as the tree stands, before any JSON text is built.
  auto text = read_file_text(text_file);
  if (!text) return Error::wrap("failed to read input file: " + to_utf8_lossy(text_file), std::move(text).error());
  return parser::parse_validated_text(*text);
}

Status run_parse(const ParseCommand& command) {
  if (auto refused = refuse_overwriting({{command.input, "input file"}}, {{command.output, "output file"}}); !refused) {
    return refused;
  }
  auto document = read_base(command.input);
  if (!document) return std::move(document).error();
  const document::JsonText json = document::pretty_json_text(*document);
  leave_to_exit(std::move(*document));
  if (auto written = write_file(command.output, json.view()); !written) {
    return Error::wrap("failed to write output file: " + to_utf8_lossy(command.output), std::move(written).error());
  }
  return {};
}

}  // namespace scrivlet::cli

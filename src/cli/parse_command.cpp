#include "cli/commands.hpp"
#include "common/file_io.hpp"
#include "common/utf8.hpp"
#include "parser/parser.hpp"

namespace scrivlet::cli {

Status run_parse(const ParseCommand& command) {
  auto document = [&]() -> Result<parser::Document> {
    // The source text is released before the JSON text is built, to keep the peak low.
    auto text = read_file_text(command.input);
    if (!text) return Error::wrap("failed to read input file: " + to_utf8_lossy(command.input), std::move(text).error());
    return parser::parse_text(*text);
  }();
  if (!document) return std::move(document).error();
  const std::string json = parser::document_to_pretty_json(*document);
  if (auto written = write_file(command.o, json); !written) {
    return Error::wrap("failed to write output file: " + to_utf8_lossy(command.o), std::move(written).error());
  }
  return {};
}

}  // namespace scrivlet::cli

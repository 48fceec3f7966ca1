#pragma once
// The commands behind the command line.

#include <memory>
#include <string>

#include "cli/command_line.hpp"
#include "common/error.hpp"
#include "document/document.hpp"
#include "parser/parser.hpp"

namespace scrivlet::cli {

// A TEXT file read and parsed into the parser's flat form; shared by parse and build.
// regular_only: a file that is not a regular file (a pipe, a device) fails with "not a regular
// file" without being read.
Result<parser::ParsedText> read_base(const std::string& text_file, bool regular_only = false);

// TEXT file to BASE AST JSON.
Status run_parse(const ParseCommand& command);

// Writes the sample project carried in the program into command.path.
Status run_init(const InitCommand& command);

// TEXT file or project directory to one HTML page, writing the AST JSON files on the way.
Status run_build(const BuildCommand& command);

}  // namespace scrivlet::cli

#pragma once
// The commands behind the command line.

#include "cli/cli.hpp"
#include "common/error.hpp"

namespace scrivlet::cli {

// TEXT file to BASE AST JSON.
Status run_parse(const ParseCommand& command);

// Writes the sample project carried in the program into command.path.
Status run_init(const InitCommand& command);

}  // namespace scrivlet::cli

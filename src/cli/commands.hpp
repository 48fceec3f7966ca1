#pragma once
// The commands behind the command line.

#include "cli/cli.hpp"
#include "common/error.hpp"

namespace scrivlet::cli {

// TEXT file to BASE AST JSON.
Status run_parse(const ParseCommand& command);

}  // namespace scrivlet::cli

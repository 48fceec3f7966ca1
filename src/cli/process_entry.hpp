#pragma once

#include <string>
#include <vector>

#include "common/error.hpp"

namespace scrivlet::cli {

// Matches the command line and runs one command. Help, version and usage errors end
// the process inside, with their own output and status.
Status cli_main(const std::vector<std::string>& args);

// The whole process: standard descriptors, the broken-pipe signal, cli_main and the
// error report. Returns the exit status.
int run_process(int argc, char** argv);

}  // namespace scrivlet::cli

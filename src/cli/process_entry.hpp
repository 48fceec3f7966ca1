#pragma once
// The process entry: from the argument vector to the exit status.

#include <string>
#include <vector>

#include "common/error.hpp"

namespace scrivlet::cli {

// How a run ends: the exit status and the texts still to be written to standard output
// and standard error (help and version text, a usage error, the error report).
struct Outcome {
  int status = 0;
  std::string out;
  std::string err;
};

// Matches the command line and runs one command. Help, version and usage errors and a
// failed command come back as their outcome; nothing here ends the process.
Outcome run_command_line(const std::vector<std::string>& args);

// The whole process: standard descriptors, the broken-pipe signal, the command and its
// outcome written out. Returns the exit status.
int run_process(int argc, char** argv);

}  // namespace scrivlet::cli

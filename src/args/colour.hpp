#pragma once
// Whether help screens and usage errors are coloured: decided per stream from the colour
// variables and whether the stream is a terminal. Passed in as a value so it can be tested
// without a terminal.

#include <map>
#include <string>

namespace scrivlet::args {

enum class Stream { Stdout, Stderr };

struct ColourEnvironment {
  // The colour variables that are set (NO_COLOR, CLICOLOR_FORCE, CLICOLOR, TERM, CI).
  std::map<std::string, std::string> variables;
  bool stdout_is_terminal = false;
  bool stderr_is_terminal = false;
};

// Reads the process's variables and asks whether descriptors 1 and 2 are terminals.
ColourEnvironment current_colour_environment();

bool use_colour(const ColourEnvironment& environment, Stream stream);

}  // namespace scrivlet::args

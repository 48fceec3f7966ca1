#pragma once
// Reads an argument vector against a command definition.

#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "args/definition.hpp"
#include "args/styled_text.hpp"

namespace scrivlet::args {

// The values of the command where reading ended (the named subcommand).
struct ArgMatches {
  std::string command;                        // its name
  std::map<std::string, std::string> values;  // by argument id, exactly as typed
  std::set<std::string> flags;                // ids of the flags given
};

// What ends the process instead of a match: help, version, a usage error or the help for
// an empty argument list. Status 0 goes to standard output, anything else to standard error.
struct Screen {
  StyledText text;
  int status = 0;
};

// args[0] is the program path, whose last component names the program in usage lines (the
// root's own name when that component is missing or not valid UTF-8). The root must carry its
// generated arguments.
std::variant<ArgMatches, Screen> match_arguments(const CommandDef& root, const std::vector<std::string>& args);

}  // namespace scrivlet::args

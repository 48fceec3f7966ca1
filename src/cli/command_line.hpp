#pragma once
// The parsed command line: the command records and the match of an argument vector.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "args/args.hpp"

namespace scrivlet::cli {

struct ParseCommand {
  std::string input;
  std::string output;  // -o
  friend bool operator==(const ParseCommand&, const ParseCommand&) = default;
};

struct BuildCommand {
  std::string input;
  std::optional<std::string> sidecar;
  std::optional<std::string> output;  // -o
  std::optional<std::string> base_json;
  std::optional<std::string> final_json;
  bool no_strict = false;
  friend bool operator==(const BuildCommand&, const BuildCommand&) = default;
};

struct InitCommand {
  std::string path;
  bool force = false;
  friend bool operator==(const InitCommand&, const InitCommand&) = default;
};

using CliCommand = std::variant<ParseCommand, BuildCommand, InitCommand>;

struct Cli {
  CliCommand command;
  friend bool operator==(const Cli&, const Cli&) = default;
};

// What the matcher does instead of returning a match: help, version or a usage error.
// The text goes to standard output when status is 0, else to standard error.
struct CliExit {
  std::string text;
  int status = 0;
};

// Matches the argument vector (args[0] is the program's path) against the definition of the
// three commands. Help, version and usage errors come back as a CliExit, coloured when
// the stream they go to qualifies in `environment`.
std::variant<Cli, CliExit> match_command_line(const std::vector<std::string>& args,
                                              const args::ColourEnvironment& environment);

// The same with the process's own colour variables and terminals.
std::variant<Cli, CliExit> match_command_line(const std::vector<std::string>& args);

}  // namespace scrivlet::cli

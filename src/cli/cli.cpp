/*
 * Turns an argument vector into one of the program's command records, or into the finished text
 * and status of a screen that ends the run. The root definition is rebuilt on every call and given
 * its generated arguments before matching, as the matcher requires.
 */
#include "cli/cli.hpp"

#include <stdexcept>

#include "cli/definition.hpp"
#include "cli/matcher.hpp"

namespace scrivlet::cli {
namespace {

std::optional<std::string> optional_value(const ArgMatches& matches, const std::string& id) {
  const auto it = matches.values.find(id);
  if (it == matches.values.end()) return std::nullopt;
  return it->second;
}

// The matcher has already checked that the required values are there.
std::string value(const ArgMatches& matches, const std::string& id) { return matches.values.at(id); }

bool flag(const ArgMatches& matches, const std::string& id) { return matches.flags.count(id) != 0; }

Cli to_cli(const ArgMatches& matches) {
  if (matches.command == "parse") return Cli{ParseCommand{value(matches, "input"), value(matches, "o")}};
  if (matches.command == "build") {
    return Cli{BuildCommand{value(matches, "input"), optional_value(matches, "sidecar"), optional_value(matches, "o"),
                            optional_value(matches, "base_json"), optional_value(matches, "final_json"),
                            flag(matches, "no_strict")}};
  }
  if (matches.command == "init") return Cli{InitCommand{value(matches, "path"), flag(matches, "force")}};
  // Reached only when a subcommand has no branch above, so adding a subcommand needs a branch here
  // too.
  throw std::logic_error("matched a command without a record: " + matches.command);
}

}  // namespace

std::variant<Cli, CliExit> match_command_line(const std::vector<std::string>& args,
                                              const ColourEnvironment& environment) {
  const CommandDef root = add_generated_arguments(build_cli_command(CommandDef{.name = "scrivlet-cli"}));
  auto matched = match_arguments(root, args);
  if (const auto* screen = std::get_if<Screen>(&matched)) {
    // Colour is decided for the stream the screen goes to, so help can be coloured while errors
    // are not, or the reverse.
    const Stream stream = screen->status == 0 ? Stream::Stdout : Stream::Stderr;
    return CliExit{screen->text.render(use_colour(environment, stream)), screen->status};
  }
  return to_cli(std::get<ArgMatches>(matched));
}

std::variant<Cli, CliExit> match_command_line(const std::vector<std::string>& args) {
  // Reads the colour environment of the running process.
  return match_command_line(args, current_colour_environment());
}

}  // namespace scrivlet::cli

/*
 * Defines the program's command line, a root with subcommand_required set and three subcommands
 * (parse, build and init), and turns what the matcher reads against it into typed records.
 * Argument ids are the keys under which the matcher stores values and flags, so to_cli must use
 * the same ids as the definitions; long names such as base-json are only what the user types. A
 * screen from the matcher becomes rendered text and an exit status instead of a record.
 */
#include "cli/command_line.hpp"

#include <stdexcept>
#include <utility>

namespace scrivlet::cli {
namespace {

using args::ArgDef;
using args::ArgKind;
using args::ArgMatches;
using args::CommandDef;
using args::Screen;
using args::Stream;

// Every positional made here is required, which lets to_cli read it with value().
ArgDef positional(std::string id, std::string value_name, std::string help) {
  return ArgDef{.id = std::move(id),
                .kind = ArgKind::Positional,
                .value_name = std::move(value_name),
                .required = true,
                .help = std::move(help)};
}

// A short_name of 0 is passed for options that are reached only by their long name.
ArgDef option(std::string id, char short_name, std::string long_name, std::string value_name, bool required,
              std::string help) {
  return ArgDef{.id = std::move(id),
                .kind = ArgKind::Option,
                .short_name = short_name,
                .long_name = std::move(long_name),
                .value_name = std::move(value_name),
                .required = required,
                .help = std::move(help)};
}

// Flags get only a long name here; to_cli tests them only for presence.
ArgDef flag(std::string id, std::string long_name, std::string help) {
  return ArgDef{.id = std::move(id), .kind = ArgKind::Flag, .long_name = std::move(long_name), .help = std::move(help)};
}

// -o is required for parse, so the matcher rejects a parse without it before to_cli runs.
CommandDef parse_command() {
  return CommandDef{
      .name = "parse",
      .about = "Parse TEXT input into BASE AST JSON",
      .args = {positional("input", "INPUT", "Input TEXT file"), option("o", 'o', "o", "O", true, "Output JSON file")}};
}

// Only input is required, because whether -o is needed depends on whether input names a file or a
// project directory, which only the build step checks.
CommandDef build_command() {
  return CommandDef{
      .name = "build",
      .about = "Build HTML from TEXT input, optionally via SIDECAR injection",
      .long_about =
          "Build HTML from TEXT input, optionally via SIDECAR injection\n\n"
          "Two usage styles: 1) File mode: scrivlet-cli build input.svt --sidecar SIDECAR/sidecar.yaml "
          "-o out.html\n\n"
          "2) Project directory mode: scrivlet-cli build ./MyProject\n\n"
          "In project mode the CLI expects: input.svt SIDECAR/sidecar.yaml (optional)\n\n"
          "And writes: <project_name>.base_ast.json <project_name>.final_ast.json <project_name>.html",
      .args = {positional("input", "INPUT", "Input TEXT file or project directory"),
               option("sidecar", 0, "sidecar", "SIDECAR", false, "Optional SIDECAR YAML file"),
               option("o", 'o', "o", "O", false, "Output HTML file"),
               option("base_json", 0, "base-json", "BASE_JSON", false, "Optional BASE AST JSON output path"),
               option("final_json", 0, "final-json", "FINAL_JSON", false, "Optional FINAL AST JSON output path"),
               flag("no_strict", "no-strict", "Disable strict SIDECAR merge checks")}};
}

CommandDef init_command() {
  return CommandDef{.name = "init",
                    .about = "Create a new sample Scrivlet project from embedded assets",
                    .args = {positional("path", "PATH", "Target directory to create"),
                             flag("force", "force", "Overwrite existing files if needed")}};
}

std::optional<std::string> optional_value(const ArgMatches& matches, const std::string& id) {
  const auto it = matches.values.find(id);
  if (it == matches.values.end()) return std::nullopt;
  return it->second;
}

// The matcher has already checked that the required values are there.
std::string value(const ArgMatches& matches, const std::string& id) { return matches.values.at(id); }

bool flag(const ArgMatches& matches, const std::string& id) { return matches.flags.count(id) != 0; }

Cli to_cli(const ArgMatches& matches) {
  // value() uses at(), which throws std::out_of_range for an absent id, so it is used only for ids
  // that the definitions mark required.
  if (matches.command == "parse") return Cli{ParseCommand{value(matches, "input"), value(matches, "o")}};
  if (matches.command == "build") {
    // The fields are filled by position, so their order must follow BuildCommand's members.
    return Cli{BuildCommand{value(matches, "input"), optional_value(matches, "sidecar"), optional_value(matches, "o"),
                            optional_value(matches, "base_json"), optional_value(matches, "final_json"),
                            flag(matches, "no_strict")}};
  }
  if (matches.command == "init") return Cli{InitCommand{value(matches, "path"), flag(matches, "force")}};
  // Only a subcommand without a branch above ends here; adding a subcommand needs a branch too.
  throw std::logic_error("matched a command without a record: " + matches.command);
}

// The root command: version, about text, settings and the three subcommands.
CommandDef build_cli_command(CommandDef command) {
  command.version = "2026.4.19-1030";
  command.about = "Scrivlet command line interface";
  // With a subcommand required, the root's full usage line ends in <COMMAND>.
  command.subcommand_required = true;
  command.subcommands = {parse_command(), build_command(), init_command()};
  return command;
}

}  // namespace

std::variant<Cli, CliExit> match_command_line(const std::vector<std::string>& args,
                                              const args::ColourEnvironment& environment) {
  // The root is built fresh on each call with its generated arguments, as match_arguments
  // requires.
  const CommandDef root = args::add_generated_arguments(build_cli_command(CommandDef{.name = "scrivlet-cli"}));
  auto matched = args::match_arguments(root, args);
  if (const auto* screen = std::get_if<Screen>(&matched)) {
    // Status 0 screens go to standard output and all others to standard error; colour is decided
    // for that stream.
    const Stream stream = screen->status == 0 ? Stream::Stdout : Stream::Stderr;
    return CliExit{screen->text.render(args::use_colour(environment, stream)), screen->status};
  }
  return to_cli(std::get<ArgMatches>(matched));
}

std::variant<Cli, CliExit> match_command_line(const std::vector<std::string>& args) {
  // Uses the colour environment of the running process.
  return match_command_line(args, args::current_colour_environment());
}

}  // namespace scrivlet::cli

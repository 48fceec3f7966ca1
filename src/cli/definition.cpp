/*
 * Builds the command-line definition that the matcher walks. build_cli_command fills the top-level
 * command with its version, its about text and the parse, build and init subcommands.
 * add_generated_arguments then adds -h/--help everywhere and -V/--version where a version is set,
 * so it must run after build_cli_command, or the top level gets no -V. The lookup helpers search a
 * CommandDef's args and subcommands by name and return pointers into that CommandDef, which stay
 * valid only while it lives unchanged.
 */
#include "cli/definition.hpp"

#include <utility>

namespace scrivlet::cli {
namespace {

// Every positional is marked required and has no short or long name, so find_long and find_short
// never return it.
ArgDef positional(std::string id, std::string value_name, std::string help) {
  return ArgDef{.id = std::move(id),
                .kind = ArgKind::Positional,
                .value_name = std::move(value_name),
                .required = true,
                .help = std::move(help)};
}

// A short_name of 0 means there is no short form; find_short skips such args.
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

// Flags carry no value_name, and takes_value is false for them.
ArgDef flag(std::string id, std::string long_name, std::string help) {
  return ArgDef{.id = std::move(id), .kind = ArgKind::Flag, .long_name = std::move(long_name), .help = std::move(help)};
}

// Here -o is required; build's -o, below, is optional.
CommandDef parse_command() {
  return CommandDef{
      .name = "parse",
      .about = "Parse TEXT input into BASE AST JSON",
      .args = {positional("input", "INPUT", "Input TEXT file"), option("o", 'o', "o", "O", true, "Output JSON file")}};
}

// Setting long_about makes has_long_help true, so this command's -h and --help get different
// texts.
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

// is_help_command makes add_generated_arguments return this command unchanged, so `help` gets no
// -h of its own. Its repeatable positional takes any number of command names.
CommandDef help_command() {
  return CommandDef{.name = "help",
                    .about = "Print this message or the help of the given subcommand(s)",
                    .is_help_command = true,
                    .args = {ArgDef{.id = "subcommand",
                                    .kind = ArgKind::Positional,
                                    .value_name = "COMMAND",
                                    .repeatable = true,
                                    .help = "Print help for the subcommand(s)"}}};
}

}  // namespace

// Any subcommands already in the passed command are replaced by the three built here.
CommandDef build_cli_command(CommandDef command) {
  command.version = "2026.4.19-1030";
  command.about = "Scrivlet command line interface";
  command.subcommand_required = true;
  command.subcommands = {parse_command(), build_command(), init_command()};
  return command;
}

// Recurses depth first into the subcommands. Example: the top level with parse, build and init
// ends with four subcommands, the fourth being `help`, and each of the first three gains its own
// -h.
CommandDef add_generated_arguments(CommandDef command) {
  if (command.is_help_command) return command;
  ArgDef help{.id = "help", .kind = ArgKind::Help, .short_name = 'h', .long_name = "help", .help = "Print help"};
  // The short -h text points to --help only when long_about gives --help more to show.
  if (has_long_help(command)) {
    help.help = "Print help (see more with '--help')";
    help.long_help = "Print help (see a summary with '-h')";
  }
  command.args.push_back(std::move(help));
  // The subcommands built in this file set no version, so only the top level gets -V.
  if (!command.version.empty()) {
    command.args.push_back(ArgDef{
        .id = "version", .kind = ArgKind::Version, .short_name = 'V', .long_name = "version", .help = "Print version"});
  }
  for (CommandDef& sub : command.subcommands) sub = add_generated_arguments(std::move(sub));
  // `help` is appended after the loop, so the recursion never visits it, and only commands that
  // have subcommands receive it.
  if (!command.subcommands.empty()) command.subcommands.push_back(help_command());
  return command;
}

// Flag, Help and Version args take no value.
bool takes_value(const ArgDef& arg) { return arg.kind == ArgKind::Option || arg.kind == ArgKind::Positional; }

bool is_positional(const ArgDef& arg) { return arg.kind == ArgKind::Positional; }

bool has_positionals(const CommandDef& command) {
  for (const ArgDef& arg : command.args) {
    if (is_positional(arg)) return true;
  }
  return false;
}

bool has_long_help(const CommandDef& command) { return !command.long_about.empty(); }

// Returns the first arg whose long name matches; an empty name never matches.
const ArgDef* find_long(const CommandDef& command, std::string_view name) {
  for (const ArgDef& arg : command.args) {
    if (!is_positional(arg) && !arg.long_name.empty() && arg.long_name == name) return &arg;
  }
  return nullptr;
}

const ArgDef* find_short(const CommandDef& command, char name) {
  for (const ArgDef& arg : command.args) {
    if (!is_positional(arg) && arg.short_name != 0 && arg.short_name == name) return &arg;
  }
  return nullptr;
}

const CommandDef* find_subcommand(const CommandDef& command, std::string_view name) {
  for (const CommandDef& sub : command.subcommands) {
    if (sub.name == name) return &sub;
  }
  return nullptr;
}

// Keeps the positionals in the order they are declared in args.
std::vector<const ArgDef*> positionals(const CommandDef& command) {
  std::vector<const ArgDef*> out;
  for (const ArgDef& arg : command.args) {
    if (is_positional(arg)) out.push_back(&arg);
  }
  return out;
}

}  // namespace scrivlet::cli

/*
 * Holds the helpers over the command table. One pass adds the generated help, version and
 * help-subcommand entries; the rest are lookups the matcher and help screens use to find arguments
 * and subcommands by name or position. Each lookup scans in definition order and returns the first
 * match or null.
 */
#include "args/definition.hpp"

#include <utility>

namespace scrivlet::args {
namespace {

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

CommandDef add_generated_arguments(CommandDef command) {
  // The generated help subcommand is returned untouched, so it gets no -h of its own.
  if (command.is_help_command) return command;
  ArgDef help{.id = "help", .kind = ArgKind::Help, .short_name = 'h', .long_name = "help", .help = "Print help"};
  // With a long about, -h and --help show different screens, so each help text points to the
  // other.
  if (has_long_help(command)) {
    help.help = "Print help (see more with '--help')";
    help.long_help = "Print help (see a summary with '-h')";
  }
  command.args.push_back(std::move(help));
  if (!command.version.empty()) {
    command.args.push_back(ArgDef{
        .id = "version", .kind = ArgKind::Version, .short_name = 'V', .long_name = "version", .help = "Print version"});
  }
  // Recursion runs before the help subcommand is appended, and every nested command with
  // subcommands gets its own help subcommand as the last entry.
  for (CommandDef& sub : command.subcommands) sub = add_generated_arguments(std::move(sub));
  if (!command.subcommands.empty()) command.subcommands.push_back(help_command());
  return command;
}

bool takes_value(const ArgDef& arg) { return arg.kind == ArgKind::Option || arg.kind == ArgKind::Positional; }

bool is_positional(const ArgDef& arg) { return arg.kind == ArgKind::Positional; }

bool has_positionals(const CommandDef& command) {
  for (const ArgDef& arg : command.args) {
    if (is_positional(arg)) return true;
  }
  return false;
}

bool has_long_help(const CommandDef& command) { return !command.long_about.empty(); }

const ArgDef* find_long(const CommandDef& command, std::string_view name) {
  for (const ArgDef& arg : command.args) {
    // The empty-name check stops an empty query such as the one from "--=x" from matching an
    // option that has no long name.
    if (!is_positional(arg) && !arg.long_name.empty() && arg.long_name == name) return &arg;
  }
  return nullptr;
}

const ArgDef* find_short(const CommandDef& command, char name) {
  for (const ArgDef& arg : command.args) {
    // A short name of 0 means none, so a query for 0 never matches.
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

std::vector<const ArgDef*> positionals(const CommandDef& command) {
  std::vector<const ArgDef*> out;
  for (const ArgDef& arg : command.args) {
    if (is_positional(arg)) out.push_back(&arg);
  }
  return out;
}

}  // namespace scrivlet::args

#pragma once
// The one definition of the command line. Help screens, usage lines and usage errors are
// all derived from it.

#include <string>
#include <string_view>
#include <vector>

namespace scrivlet::args {

enum class ArgKind {
  Positional,  // taken by position among the words that are not options
  Option,      // takes exactly one value
  Flag,        // takes no value; false unless given
  Help,        // generated -h/--help
  Version,     // generated -V/--version
};

struct ArgDef {
  std::string id{};  // the name the value is stored under
  ArgKind kind = ArgKind::Option;
  char short_name = 0;      // 0: none
  std::string long_name{};  // empty: none
  std::string value_name{};
  bool required = false;
  bool repeatable = false;  // takes any number of words: only the `help` subcommand's names
  std::string help{};
  std::string long_help{};  // help text in the long help when it differs
};

struct CommandDef {
  std::string name{};
  std::string version{};  // empty: no version flag
  std::string about{};
  std::string long_about{};  // empty: the long help is the short one
  // A subcommand must be named; a list that names none shows the help on standard error.
  bool subcommand_required = false;
  bool is_help_command = false;  // the generated `help` subcommand
  std::vector<ArgDef> args{};
  std::vector<CommandDef> subcommands{};
};

// Adds what every definition gets without asking: -h/--help in each command (also
// -V/--version where a version is set) and the `help` subcommand where subcommands exist.
CommandDef add_generated_arguments(CommandDef command);

bool takes_value(const ArgDef& arg);
bool is_positional(const ArgDef& arg);
bool has_positionals(const CommandDef& command);
bool has_long_help(const CommandDef& command);

const ArgDef* find_long(const CommandDef& command, std::string_view name);
const ArgDef* find_short(const CommandDef& command, char name);
const CommandDef* find_subcommand(const CommandDef& command, std::string_view name);
// The positional arguments in position order.
std::vector<const ArgDef*> positionals(const CommandDef& command);

}  // namespace scrivlet::args

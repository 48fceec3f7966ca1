#pragma once
// Usage lines and the usage form of one argument.

#include <string>
#include <vector>

#include "args/definition.hpp"
#include "args/styled_text.hpp"

namespace scrivlet::args {

// "--o <O>", "--force", "<INPUT>", "[COMMAND]...": the long name when there is one.
std::string usage_form(const ArgDef& arg);

// The command's usage line as in its help screen. usage_name is the program name, followed
// by the subcommand's name for a subcommand.
StyledText full_usage(const CommandDef& command, const std::string& usage_name);

// The usage line shown for a mistake: the required arguments and those in `used`, each
// once, options first and positionals last; no "[OPTIONS]".
StyledText reduced_usage(const CommandDef& command, const std::string& usage_name,
                         const std::vector<const ArgDef*>& used);

}  // namespace scrivlet::args

#pragma once
// Help screens and the version line.

#include <string>

#include "args/definition.hpp"
#include "args/styled_text.hpp"

namespace scrivlet::args {

// The help of one command. The long form differs only for a command with a long about:
// its rows put the help text on a line of its own.
StyledText render_help(const CommandDef& command, const std::string& usage_name, bool long_form);

// "{name} {version}\n", never coloured.
std::string version_line(const CommandDef& command);

}  // namespace scrivlet::args

#pragma once
// Usage errors: their messages, tips and the layout they are written in.

#include <optional>
#include <string>
#include <vector>

#include "args/styled_text.hpp"

namespace scrivlet::args {

struct UsageError {
  StyledText message;
  std::vector<StyledText> tips;
  std::optional<StyledText> usage;
};

// "error: " and the message, the tips, the usage line and the closing hint; status 2.
StyledText render_usage_error(const UsageError& error);

// Messages. `arg` is the word as typed for unknown words and the usage form for known
// arguments; all texts are valid UTF-8.
StyledText unexpected_argument_message(const std::string& arg);
StyledText unrecognized_subcommand_message(const std::string& name);
StyledText missing_required_message(const std::vector<std::string>& forms);
StyledText missing_value_message(const std::string& form);
StyledText repeated_argument_message(const std::string& form);
StyledText unexpected_value_message(const std::string& value, const std::string& form);
StyledText invalid_utf8_message();

// Tips.
StyledText similar_argument_tip(const std::string& long_name);
StyledText subcommand_argument_tip(const std::string& subcommand, const std::string& long_name);
StyledText similar_subcommands_tip(const std::vector<std::string>& names);
StyledText pass_as_value_tip(const std::string& arg);
StyledText remove_double_dash_tip(const std::string& subcommand);

}  // namespace scrivlet::args

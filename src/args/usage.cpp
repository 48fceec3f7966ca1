/*
 * Writes the usage form of one argument and two usage lines: the full one for a help screen and a
 * reduced one for an error. Both put options before positionals and positionals in definition
 * order, and both end with <COMMAND> when a subcommand is required.
 */
#include "args/usage.hpp"

#include <algorithm>

namespace scrivlet::args {
namespace {

// Option names are bold; value names and positionals stay plain.
void append_form(StyledText& out, const ArgDef& arg) {
  out.add(" ");
  if (is_positional(arg)) {
    out.add(usage_form(arg));
    return;
  }
  // Prefers the long name; a short name becomes a two-character form such as -o.
  out.add(arg.long_name.empty() ? std::string{'-', arg.short_name} : "--" + arg.long_name, styles::kLiteral);
  if (takes_value(arg)) out.add(" <" + arg.value_name + ">");
}

bool is_generated_flag(const ArgDef& arg) { return arg.kind == ArgKind::Help || arg.kind == ArgKind::Version; }

}  // namespace

std::string usage_form(const ArgDef& arg) {
  if (is_positional(arg)) {
    // A repeatable positional is always bracketed as optional, whatever its required setting.
    if (arg.repeatable) return "[" + arg.value_name + "]...";
    return arg.required ? "<" + arg.value_name + ">" : "[" + arg.value_name + "]";
  }
  std::string form = arg.long_name.empty() ? std::string{'-', arg.short_name} : "--" + arg.long_name;
  if (takes_value(arg)) form += " <" + arg.value_name + ">";
  return form;
}

StyledText full_usage(const CommandDef& command, const std::string& usage_name) {
  StyledText out;
  out.add(usage_name, styles::kLiteral);
  // Help and version don't count here, so a command whose only options are required or generated
  // shows no [OPTIONS]. For example, one required option o with value O and a required positional
  // INPUT give NAME --o <O> <INPUT>.
  const bool has_optional = std::any_of(command.args.begin(), command.args.end(), [](const ArgDef& arg) {
    return !is_positional(arg) && !arg.required && !is_generated_flag(arg);
  });
  if (has_optional) out.add(" [OPTIONS]");
  for (const ArgDef& arg : command.args) {
    if (!is_positional(arg) && arg.required) append_form(out, arg);
  }
  for (const ArgDef* arg : positionals(command)) append_form(out, *arg);
  if (command.subcommand_required) out.add(" <COMMAND>");
  return out;
}

StyledText reduced_usage(const CommandDef& command, const std::string& usage_name,
                         const std::vector<const ArgDef*>& used) {
  std::vector<const ArgDef*> shown;
  const auto show = [&](const ArgDef* arg) {
    if (std::find(shown.begin(), shown.end(), arg) == shown.end()) shown.push_back(arg);
  };
  for (const ArgDef& arg : command.args) {
    if (arg.required) show(&arg);
  }
  for (const ArgDef* arg : used) show(arg);

  StyledText out;
  out.add(usage_name, styles::kLiteral);
  for (const ArgDef* arg : shown) {
    if (!is_positional(*arg)) append_form(out, *arg);
  }
  // Positionals in position order, which is their order in the definition.
  for (const ArgDef* arg : positionals(command)) {
    // The match is by pointer, so entries in used must point into command.args for their
    // positionals to show.
    if (std::find(shown.begin(), shown.end(), arg) != shown.end()) append_form(out, *arg);
  }
  if (command.subcommand_required) out.add(" <COMMAND>");
  return out;
}

}  // namespace scrivlet::args

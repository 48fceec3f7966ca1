/*
 * Lays out usage errors and builds the message and tip texts that go into them, each as styled
 * text whose quotes stay plain around a coloured word. The pieces meet only in render_usage_error:
 * a message, any tips, an optional usage line and a closing pointer to --help, separated by blank
 * lines.
 */
#include "args/usage_error.hpp"

namespace scrivlet::args {
namespace {

// 'text' with the quotes outside the styled run.
StyledText quoted(const std::string& text, Style style) { return StyledText("'").add(text, style).add("'"); }

}  // namespace

StyledText render_usage_error(const UsageError& error) {
  StyledText out;
  // The message always comes first on its own line; everything after it is optional except the
  // closing hint.
  out.add("error:", styles::kError).add(" ").add(error.message).add("\n");
  if (!error.tips.empty()) {
    out.add("\n");
    // Each tip is indented two spaces on its own line, and one blank line above them is shared by
    // all the tips.
    for (const StyledText& tip : error.tips) out.add("  ").add("tip:", styles::kValid).add(" ").add(tip).add("\n");
  }
  if (error.usage) out.add("\n").add("Usage:", styles::kHeading).add(" ").add(*error.usage).add("\n");
  // The leading newline leaves a blank line before the hint, whether or not tips or a usage line
  // came before it.
  out.add("\nFor more information, try '").add("--help", styles::kLiteral).add("'.\n");
  return out;
}

StyledText unexpected_argument_message(const std::string& arg) {
  return StyledText("unexpected argument ").add(quoted(arg, styles::kInvalid)).add(" found");
}

StyledText unrecognized_subcommand_message(const std::string& name) {
  return StyledText("unrecognized subcommand ").add(quoted(name, styles::kInvalid));
}

StyledText missing_required_message(const std::vector<std::string>& forms) {
  StyledText out("the following required arguments were not provided:");
  // Each missing form goes on its own line, indented by two spaces and shown in green.
  for (const std::string& form : forms) out.add("\n  ").add(form, styles::kValid);
  return out;
}

StyledText missing_value_message(const std::string& form) {
  return StyledText("a value is required for ").add(quoted(form, styles::kInvalid)).add(" but none was supplied");
}

StyledText repeated_argument_message(const std::string& form) {
  return StyledText("the argument ").add(quoted(form, styles::kInvalid)).add(" cannot be used multiple times");
}

StyledText unexpected_value_message(const std::string& value, const std::string& form) {
  return StyledText("unexpected value ")
      .add(quoted(value, styles::kInvalid))
      .add(" for ")
      .add(quoted(form, styles::kLiteral))
      .add(" found; no more were expected");
}

StyledText invalid_utf8_message() { return StyledText("invalid UTF-8 was detected in one or more arguments"); }

StyledText similar_argument_tip(const std::string& long_name) {
  return StyledText("a similar argument exists: ").add(quoted("--" + long_name, styles::kValid));
}

StyledText subcommand_argument_tip(const std::string& subcommand, const std::string& long_name) {
  // Reads as a command to type, for example 'build --sidecar' exists, with both words in one
  // coloured run.
  return quoted(subcommand + " --" + long_name, styles::kValid).add(" exists");
}

StyledText similar_subcommands_tip(const std::vector<std::string>& names) {
  // One name reads in the singular; more names are joined by commas, each quoted on its own.
  if (names.size() == 1) return StyledText("a similar subcommand exists: ").add(quoted(names[0], styles::kValid));
  StyledText out("some similar subcommands exist: ");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out.add(", ");
    out.add(quoted(names[i], styles::kValid));
  }
  return out;
}

StyledText pass_as_value_tip(const std::string& arg) {
  return StyledText("to pass ")
      .add(quoted(arg, styles::kInvalid))
      .add(" as a value, use ")
      .add(quoted("-- " + arg, styles::kValid));
}

StyledText remove_double_dash_tip(const std::string& subcommand) {
  return StyledText("subcommand ")
      .add(quoted(subcommand, styles::kValid))
      .add(" exists; to use it, remove the ")
      .add(quoted("--", styles::kInvalid))
      .add(" before it");
}

}  // namespace scrivlet::args

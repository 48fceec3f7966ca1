/*
 * Lays out a help screen as styled text: the about text, the usage line, then the Commands,
 * Arguments and Options sections in definition order. Each row records the plain scalar width of
 * its entry. In the short form that width aligns all help texts in one column; the long form puts
 * each help text on its own indented line instead.
 */
#include "args/help.hpp"

#include <algorithm>
#include <vector>

#include "args/usage.hpp"
#include "common/utf8.hpp"

namespace scrivlet::args {
namespace {

// One row of a section: what the user types (styled, with its plain width) and its text.
struct Row {
  StyledText entry;
  std::size_t width = 0;
  std::string help;
};

Row option_row(const ArgDef& arg, bool long_form) {
  Row row;
  std::string plain;
  const auto add = [&](const std::string& text, Style style) {
    row.entry.add(text, style);
    plain += text;
  };
  if (arg.short_name != 0) {
    add(std::string{'-', arg.short_name}, styles::kLiteral);
    if (!arg.long_name.empty()) add(", ", styles::kPlain);
  } else {
    // Four spaces stand in for "-h, ", so long-only entries line up with entries that have both
    // names.
    add("    ", styles::kPlain);
  }
  if (!arg.long_name.empty()) add("--" + arg.long_name, styles::kLiteral);
  if (takes_value(arg)) add(" <" + arg.value_name + ">", styles::kPlain);
  // Width counts the Unicode scalars of the unstyled text, so styling does not change the
  // alignment.
  row.width = count_scalars(plain);
  row.help = long_form && !arg.long_help.empty() ? arg.long_help : arg.help;
  return row;
}

void append_section(StyledText& out, const char* heading, const std::vector<Row>& rows, bool long_form) {
  if (rows.empty()) return;
  out.add("\n");
  out.add(heading, styles::kHeading);
  out.add("\n");
  std::size_t widest = 0;
  for (const Row& row : rows) widest = std::max(widest, row.width);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // In the long form, rows after the first are separated by a blank line.
    if (long_form && i > 0) out.add("\n");
    out.add("  ");
    out.add(row.entry);
    if (long_form) {
      out.add("\n          " + row.help + "\n");
    } else {
      // Pads to two columns past the widest entry. With entries of width 10 and 6, they get 2 and
      // 6 spaces.
      out.add(std::string(widest + 2 - row.width, ' ') + row.help + "\n");
    }
  }
}

}  // namespace

StyledText render_help(const CommandDef& command, const std::string& usage_name, bool long_form) {
  // The long form is used only when the command has a long about; otherwise --help gives the short
  // layout.
  long_form = long_form && has_long_help(command);
  StyledText out;
  out.add((long_form ? command.long_about : command.about) + "\n\n");
  out.add("Usage:", styles::kHeading);
  out.add(" ");
  out.add(full_usage(command, usage_name));
  out.add("\n");

  std::vector<Row> commands, arguments, options;
  for (const CommandDef& sub : command.subcommands) {
    commands.push_back(Row{StyledText().add(sub.name, styles::kLiteral), count_scalars(sub.name), sub.about});
  }
  for (const ArgDef& arg : command.args) {
    if (is_positional(arg)) {
      const std::string form = usage_form(arg);
      arguments.push_back(Row{StyledText(form), count_scalars(form), arg.help});
    } else {
      options.push_back(option_row(arg, long_form));
    }
  }
  append_section(out, "Commands:", commands, long_form);
  append_section(out, "Arguments:", arguments, long_form);
  append_section(out, "Options:", options, long_form);
  return out;
}

std::string version_line(const CommandDef& command) { return command.name + " " + command.version + "\n"; }

}  // namespace scrivlet::args

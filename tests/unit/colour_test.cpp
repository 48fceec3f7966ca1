#include <gtest/gtest.h>


#include "args/colour.hpp"
#include "args/definition.hpp"
#include "args/help.hpp"
#include "args/styled_text.hpp"
#include "cli/command_line.hpp"

namespace scrivlet::cli {
namespace {

using namespace scrivlet::args;

TEST(CliColour, Decision) {
  struct Case {
    std::map<std::string, std::string> variables;
    bool terminal;
    bool expected;
  };
  const std::vector<Case> cases = {
      {{{"NO_COLOR", "1"}, {"CLICOLOR_FORCE", "1"}}, true, false},
      {{{"NO_COLOR", ""}, {"CLICOLOR_FORCE", "1"}}, false, true},  // an empty NO_COLOR does not count
      {{{"CLICOLOR_FORCE", "1"}}, false, true},
      {{{"CLICOLOR_FORCE", "1"}, {"CLICOLOR", "0"}}, false, true},
      {{{"CLICOLOR_FORCE", ""}, {"TERM", "xterm"}}, true, true},
      {{{"CLICOLOR", "0"}, {"TERM", "xterm"}, {"CI", "1"}}, true, false},
      {{{"TERM", "xterm"}}, false, false},
      {{{"TERM", "xterm"}}, true, true},
      {{}, true, false},
      {{{"TERM", "dumb"}}, true, false},
      {{{"TERM", "dumb"}, {"CLICOLOR", "1"}}, true, true},
      {{{"CI", ""}}, true, true},  // CI counts when set to anything
      {{{"CLICOLOR", ""}}, true, true},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    ColourEnvironment environment{c.variables, c.terminal, c.terminal};
    EXPECT_EQ(use_colour(environment, Stream::Stdout), c.expected) << "case " << i;
    EXPECT_EQ(use_colour(environment, Stream::Stderr), c.expected) << "case " << i;
  }
}

TEST(CliColour, EachStreamIsDecidedByItsOwnTerminal) {
  const ColourEnvironment environment{{{"TERM", "xterm-256color"}}, true, false};
  EXPECT_TRUE(use_colour(environment, Stream::Stdout));
  EXPECT_FALSE(use_colour(environment, Stream::Stderr));

  // Help goes to standard output, errors to standard error.
  const auto help = match_command_line({"scrivlet-cli", "-h"}, environment);
  EXPECT_NE(std::get<CliExit>(help).text.find("\x1b[1m\x1b[4mUsage:\x1b[0m"), std::string::npos);
  const auto error = match_command_line({"scrivlet-cli", "biuld"}, environment);
  EXPECT_EQ(std::get<CliExit>(error).text.find('\x1b'), std::string::npos);
  const auto empty = match_command_line({"scrivlet-cli"}, environment);
  EXPECT_EQ(std::get<CliExit>(empty).text.find('\x1b'), std::string::npos);
}

TEST(CliColour, OneSequencePerAttributeThenReset) {
  StyledText text;
  text.add("Usage:", styles::heading).add(" ").add("error:", styles::error).add("'");
  text.add("x", styles::invalid).add("' ").add("tip:", styles::valid).add(" ").add("--o", styles::literal);
  EXPECT_EQ(text.render(true),
            "\x1b[1m\x1b[4mUsage:\x1b[0m \x1b[1m\x1b[31merror:\x1b[0m'\x1b[33mx\x1b[0m' \x1b[32mtip:\x1b[0m "
            "\x1b[1m--o\x1b[0m");
  EXPECT_EQ(text.render(false), "Usage: error:'x' tip: --o");
}

// Removes SGR sequences (ESC "[", digits, "m").
std::string without_escapes(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b') {
      i = text.find('m', i);
      continue;
    }
    out += text[i];
  }
  return out;
}

// Padding is measured on the plain text: removing the escapes from a coloured screen gives
// the plain screen.
TEST(CliColour, ColouredScreensDifferOnlyByEscapes) {
  const CommandDef root = add_generated_arguments(build_cli_command(CommandDef{.name = "scrivlet-cli"}));
  std::vector<std::pair<const CommandDef*, std::string>> commands = {{&root, "scrivlet-cli"}};
  for (const CommandDef& sub : root.subcommands) commands.emplace_back(&sub, "scrivlet-cli " + sub.name);
  for (const auto& [command, name] : commands) {
    for (const bool long_form : {false, true}) {
      const StyledText screen = render_help(*command, name, long_form);
      const std::string coloured = screen.render(true);
      EXPECT_NE(coloured.find('\x1b'), std::string::npos) << name;
      EXPECT_EQ(without_escapes(coloured), screen.render(false)) << name;
    }
  }
}

}  // namespace
}  // namespace scrivlet::cli

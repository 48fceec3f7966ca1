/*
 * Checks when output gets colour and how styled text is rendered. use_colour decides each stream
 * from the environment variables and from whether that stream is a terminal. match_command_line
 * sends help to standard output and errors to standard error, so each screen follows its own
 * stream's decision. The last test requires every help screen, with its escape sequences removed,
 * to equal the screen made without colour.
 */
#include "args/colour.hpp"

#include <gtest/gtest.h>

#include "args/definition.hpp"
#include "args/help.hpp"
#include "args/styled_text.hpp"
#include "cli/command_line.hpp"

namespace scrivlet::cli {
namespace {

using namespace scrivlet::args;

// A non-empty NO_COLOR beats CLICOLOR_FORCE. CLICOLOR_FORCE gives colour without a terminal, even
// with CLICOLOR=0. On a terminal, a missing TERM or TERM=dumb refuses colour unless CLICOLOR or CI
// is set, even to an empty text. CLICOLOR=0 refuses colour even when CI is set.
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
    // Both streams get the case's terminal flag, so each case must give the same answer on either
    // stream.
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
  // Help asked for with -h goes to standard output, a terminal here, and carries escapes; the
  // unknown subcommand and the bare program name report on standard error, which is not.
  EXPECT_NE(std::get<CliExit>(help).text.find("\x1b[1m\x1b[4mUsage:\x1b[0m"), std::string::npos);
  const auto error = match_command_line({"scrivlet-cli", "biuld"}, environment);
  EXPECT_EQ(std::get<CliExit>(error).text.find('\x1b'), std::string::npos);
  const auto empty = match_command_line({"scrivlet-cli"}, environment);
  EXPECT_EQ(std::get<CliExit>(empty).text.find('\x1b'), std::string::npos);
}

TEST(CliColour, OneSequencePerAttributeThenReset) {
  StyledText text;
  text.add("Usage:", styles::kHeading).add(" ").add("error:", styles::kError).add("'");
  text.add("x", styles::kInvalid).add("' ").add("tip:", styles::kValid).add(" ").add("--o", styles::kLiteral);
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
      // Jumps to the 'm' that closes the sequence; the loop's increment then steps past it.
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
  // Neither stream is a terminal, so colour here comes only from CLICOLOR_FORCE; the default
  // environment has no variables and no terminal, and gives none.
  const ColourEnvironment coloured{{{"CLICOLOR_FORCE", "1"}}, false, false};
  const ColourEnvironment plain{};
  // Short and long help of every command, the generated help subcommand's own included.
  const std::vector<std::vector<std::string>> screens = {
      {"-h"},         {"--help"},         {"parse", "-h"},  {"parse", "--help"}, {"build", "-h"}, {"build", "--help"},
      {"init", "-h"}, {"init", "--help"}, {"help", "help"},
  };
  for (std::vector<std::string> words : screens) {
    words.insert(words.begin(), "scrivlet-cli");
    const CliExit with_colour = std::get<CliExit>(match_command_line(words, coloured));
    const CliExit without = std::get<CliExit>(match_command_line(words, plain));
    EXPECT_EQ(with_colour.status, 0) << words[1];
    // Each screen must hold an escape, so the comparison below cannot pass merely because colour
    // stayed off.
    EXPECT_NE(with_colour.text.find('\x1b'), std::string::npos) << words[1];
    EXPECT_EQ(without_escapes(with_colour.text), without.text) << words[1];
  }
}

}  // namespace
}  // namespace scrivlet::cli

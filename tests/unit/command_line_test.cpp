#include "cli/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "args/matcher.hpp"
#include "cli/process_entry.hpp"

namespace scrivlet::cli {
namespace {

using namespace scrivlet::args;

using Args = std::vector<std::string>;

const ColourEnvironment kNoColour{};

std::string joined(const Args& args) {
  std::string out;
  for (const std::string& a : args) out += "[" + a + "] ";
  return out;
}

std::variant<Cli, CliExit> match(Args words, const std::string& program = "scrivlet-cli") {
  words.insert(words.begin(), program);
  return match_command_line(words, kNoColour);
}

CliExit exit_of(const Args& words, const std::string& program = "scrivlet-cli") {
  auto result = match(words, program);
  EXPECT_TRUE(std::holds_alternative<CliExit>(result)) << joined(words);
  return std::holds_alternative<CliExit>(result) ? std::get<CliExit>(result) : CliExit{};
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(CliMatcher, ValuesAreTakenExactlyAsTyped) {
  struct Case {
    Args words;
    CliCommand expected;
  };
  const std::vector<Case> cases = {
      {{"parse", "in.svt", "-o", "out.json"}, ParseCommand{"in.svt", "out.json"}},
      {{"parse", "--o", "out.json", "in.svt"}, ParseCommand{"in.svt", "out.json"}},
      {{"parse", "--o=out.json", "in.svt"}, ParseCommand{"in.svt", "out.json"}},
      {{"parse", "-oout.json", "in.svt"}, ParseCommand{"in.svt", "out.json"}},
      {{"parse", "-o=out.json", "in.svt"}, ParseCommand{"in.svt", "out.json"}},
      {{"parse", "-o=a=b", "in.svt"}, ParseCommand{"in.svt", "a=b"}},
      // An empty word is a value, and so is an empty text after "=".
      {{"parse", "", "-o", ""}, ParseCommand{"", ""}},
      {{"parse", "--o=", "x"}, ParseCommand{"x", ""}},
      {{"parse", "-o=", "x"}, ParseCommand{"x", ""}},
      // Nothing is trimmed; "-" alone is a value; after "--" everything is positional.
      {{"parse", " in.svt ", "-o", "-"}, ParseCommand{" in.svt ", "-"}},
      {{"parse", "-o", "out.json", "--", "--o"}, ParseCommand{"--o", "out.json"}},
      {{"parse", "-o", "x", "--", "-"}, ParseCommand{"-", "x"}},
      {{"parse", "\xc3\xbcml\xc3\xa4ut.svt", "-o", "\xe2\x82\xac.json"},
       ParseCommand{"\xc3\xbcml\xc3\xa4ut.svt", "\xe2\x82\xac.json"}},
      // Option names are not recognised as values of the subcommand word.
      {{"parse", "build", "-o", "init"}, ParseCommand{"build", "init"}},
      {{"build", "in.svt"}, BuildCommand{"in.svt", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false}},
      {{"build", "--no-strict", "--sidecar", "s.yaml", "--base-json=b.json", "--final-json", "f.json", "-o", "o.html",
        "./Proj"},
       BuildCommand{"./Proj", "s.yaml", "o.html", "b.json", "f.json", true}},
      {{"build", "p", "--sidecar="}, BuildCommand{"p", "", std::nullopt, std::nullopt, std::nullopt, false}},
      {{"init", "out"}, InitCommand{"out", false}},
      {{"init", "--force", "out"}, InitCommand{"out", true}},
      {{"init", "--", "-x"}, InitCommand{"-x", false}},
      {{"init", "--", "--force"}, InitCommand{"--force", false}},
  };
  for (const Case& c : cases) {
    const auto result = match(c.words);
    ASSERT_TRUE(std::holds_alternative<Cli>(result)) << joined(c.words) << std::get<CliExit>(result).text;
    EXPECT_TRUE(std::get<Cli>(result) == Cli{c.expected}) << joined(c.words);
  }
}

// The first problem ends the reading; the order of checks decides which one is shown.
TEST(CliMatcher, FirstProblemWins) {
  struct Case {
    Args words;
    int status;
    std::string expected_first_line;
  };
  const std::vector<Case> cases = {
      {{"build", "--help", "--bogus"}, 0, "Build HTML from TEXT input, optionally via SIDECAR injection"},
      {{"build", "--bogus", "--help"}, 2, "error: unexpected argument '--bogus' found"},
      {{"--help", "biuld"}, 0, "Scrivlet command line interface"},
      {{"--version", "biuld"}, 0, "scrivlet-cli 2026.4.19-1030"},
      {{"init", "-hx"}, 0, "Create a new sample Scrivlet project from embedded assets"},
      {{"init", "-xh"}, 2, "error: unexpected argument '-x' found"},
      // A missing value is reported before missing required arguments, and before an
      // option read while the value is awaited.
      {{"parse", "-o"}, 2, "error: a value is required for '--o <O>' but none was supplied"},
      {{"parse", "x", "--o", "--o=y"}, 2, "error: a value is required for '--o <O>' but none was supplied"},
      {{"parse", "x", "--o", "--bogus"}, 2, "error: a value is required for '--o <O>' but none was supplied"},
      {{"parse", "x", "-o", "a", "--o"}, 2, "error: a value is required for '--o <O>' but none was supplied"},
      // A repeat counts once its value is there.
      {{"parse", "x", "-o", "a", "--o", "b"}, 2, "error: the argument '--o <O>' cannot be used multiple times"},
      {{"build", "--no-strict", "--no-strict=yes"},
       2,
       "error: unexpected value 'yes' for '--no-strict' found; no more were expected"},
      {{"build", "x", "--help=yes"}, 2, "error: unexpected value 'yes' for '--help' found; no more were expected"},
      // Only the top level has a version; subcommand options are not known before its name.
      {{"parse", "--version"}, 2, "error: unexpected argument '--version' found"},
      {{"-o", "x", "parse"}, 2, "error: unexpected argument '-o' found"},
      {{"Parse"}, 2, "error: unrecognized subcommand 'Parse'"},
      {{"pars"}, 2, "error: unrecognized subcommand 'pars'"},
  };
  for (const Case& c : cases) {
    const CliExit exit = exit_of(c.words);
    EXPECT_EQ(exit.status, c.status) << joined(c.words);
    EXPECT_EQ(first_line(exit.text), c.expected_first_line) << joined(c.words);
  }
}

// The usage line of a flag given a value shows the arguments read before that word; the
// flag itself only when it was given earlier.
TEST(CliMatcher, FlagWithValueUsageLine) {
  const std::vector<std::pair<Args, std::string>> cases = {
      {{"init", "--force=1"}, "Usage: scrivlet-cli init <PATH>"},
      {{"build", "-o", "x", "--no-strict=yes"}, "Usage: scrivlet-cli build --o <O> <INPUT>"},
      {{"build", "in", "--no-strict", "--no-strict=yes"}, "Usage: scrivlet-cli build --no-strict <INPUT>"},
  };
  for (const auto& [words, usage] : cases) {
    const CliExit exit = exit_of(words);
    EXPECT_EQ(exit.status, 2);
    EXPECT_NE(exit.text.find("\n\n" + usage + "\n\n"), std::string::npos) << joined(words) << exit.text;
  }
}

TEST(CliMatcher, InvalidUtf8) {
  // In a value: the dedicated error with the command's full usage line.
  const std::string invalid_value =
      "error: invalid UTF-8 was detected in one or more arguments\n\n"
      "Usage: scrivlet-cli parse --o <O> <INPUT>\n\nFor more information, try '--help'.\n";
  for (const Args& words :
       {Args{"parse", "a\xff", "-o", "x"}, Args{"parse", "a", "--o=\xff"}, Args{"parse", "a", "-o\xc3"}}) {
    const CliExit exit = exit_of(words);
    EXPECT_EQ(exit.status, 2);
    EXPECT_EQ(exit.text, invalid_value) << joined(words);
  }
  // In a name: shown with U+FFFD like any unknown word.
  EXPECT_EQ(first_line(exit_of({"b\xffild"}).text), "error: unrecognized subcommand 'b\xef\xbf\xbdild'");
  EXPECT_EQ(first_line(exit_of({"init", "--f\xff"}).text), "error: unexpected argument '--f\xef\xbf\xbd' found");
  EXPECT_EQ(first_line(exit_of({"init", "-\xff"}).text), "error: unexpected argument '-\xef\xbf\xbd' found");
}

TEST(CliMatcher, UsageLinesUseTheProgramsOwnName) {
  const std::string program = "/usr/local/bin/mydoc";
  const CliExit empty = exit_of({}, program);
  EXPECT_EQ(empty.status, 2);
  EXPECT_NE(empty.text.find("\nUsage: mydoc <COMMAND>\n"), std::string::npos);
  EXPECT_NE(exit_of({"biuld"}, program).text.find("\nUsage: mydoc <COMMAND>\n"), std::string::npos);
  EXPECT_NE(exit_of({"help", "build"}, program).text.find("\nUsage: mydoc build [OPTIONS] <INPUT>\n"),
            std::string::npos);
  // The version line and the long about keep the tool's name.
  EXPECT_EQ(exit_of({"-V"}, program).text, "scrivlet-cli 2026.4.19-1030\n");
  EXPECT_NE(exit_of({"build", "--help"}, program).text.find("1) File mode: scrivlet-cli build"), std::string::npos);
}

TEST(CliMatcher, ProgramName) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"mydoc", "mydoc"},    {"/usr/bin/mydoc", "mydoc"}, {"./bin/mydoc/", "mydoc"},    {"", "scrivlet-cli"},
      {"/", "scrivlet-cli"}, {"bin/..", "scrivlet-cli"},  {"bin/\xff", "scrivlet-cli"}, {"\xff/doc", "doc"},
  };
  for (const auto& [path, name] : cases) {
    EXPECT_NE(exit_of({}, path).text.find("\nUsage: " + name + " <COMMAND>\n"), std::string::npos) << path;
  }
}

TEST(CliMatcher, EmptyArgumentVectorShowsHelpOnStandardError) {
  const auto result = match_command_line({}, kNoColour);
  ASSERT_TRUE(std::holds_alternative<CliExit>(result));
  EXPECT_EQ(std::get<CliExit>(result).status, 2);
  EXPECT_EQ(
      std::get<CliExit>(result).text.rfind("Scrivlet command line interface\n\nUsage: scrivlet-cli <COMMAND>\n", 0),
      0u);
}

// Help, version and usage errors come back as the run's outcome instead of ending the
// process, so the caller writes them and decides the status.
TEST(RunCommandLine, ScreensAreReturnedNotExited) {
  const Outcome version = run_command_line({"scrivlet-cli", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "scrivlet-cli 2026.4.19-1030\n");
  EXPECT_EQ(version.err, "");
  const Outcome usage = run_command_line({"scrivlet-cli", "biuld"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(usage.out, "");
  EXPECT_NE(usage.err.find("unrecognized subcommand 'biuld'"), std::string::npos) << usage.err;
}

}  // namespace
}  // namespace scrivlet::cli

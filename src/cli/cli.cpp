#include "cli/cli.hpp"

namespace scrivlet::cli {
namespace {

CliExit usage_error(const std::string& message) {
  return CliExit{"error: " + message + "\n\nUsage: scrivlet-cli parse <INPUT> -o <OUT>\n", 2};
}

}  // namespace

std::variant<Cli, CliExit> match_command_line(const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1] != "parse") return usage_error("a subcommand is required");
  ParseCommand parse;
  bool have_input = false, have_o = false;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "-o" || word == "--o") {
      if (i + 1 >= args.size()) return usage_error("a value is required for '-o <OUT>' but none was supplied");
      parse.o = args[++i];
      have_o = true;
    } else if (!have_input) {
      parse.input = word;
      have_input = true;
    } else {
      return usage_error("unexpected argument '" + word + "' found");
    }
  }
  if (!have_input || !have_o) return usage_error("the following required arguments were not provided");
  return Cli{parse};
}

}  // namespace scrivlet::cli

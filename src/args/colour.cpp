/*
 * Builds a snapshot of the colour variables and terminal state, then decides colour for each
 * stream from that snapshot alone. use_colour therefore never reads the process environment, and
 * its rules apply in a fixed order of precedence.
 */
#include "args/colour.hpp"

#include <unistd.h>

#include <cstdlib>

namespace scrivlet::args {

ColourEnvironment current_colour_environment() {
  ColourEnvironment environment;
  for (const char* name : {"NO_COLOR", "CLICOLOR_FORCE", "CLICOLOR", "TERM", "CI"}) {
    if (const char* value = std::getenv(name)) environment.variables[name] = value;
  }
  environment.stdout_is_terminal = ::isatty(STDOUT_FILENO) == 1;
  environment.stderr_is_terminal = ::isatty(STDERR_FILENO) == 1;
  return environment;
}

bool use_colour(const ColourEnvironment& environment, Stream stream) {
  const auto get = [&](const char* name) -> const std::string* {
    const auto it = environment.variables.find(name);
    return it == environment.variables.end() ? nullptr : &it->second;
  };
  const auto set_non_empty = [&](const char* name) {
    const std::string* value = get(name);
    return value != nullptr && !value->empty();
  };
  // Order: a non-empty NO_COLOR wins, then a non-empty CLICOLOR_FORCE; CLICOLOR=0 or a
  // non-terminal stream turns colour off; otherwise colour needs a TERM other than "dumb", any
  // CLICOLOR, or any CI. For example, TERM=dumb on a terminal with CI set gives colour.
  if (set_non_empty("NO_COLOR")) return false;
  if (set_non_empty("CLICOLOR_FORCE")) return true;
  const std::string* clicolor = get("CLICOLOR");
  if (clicolor != nullptr && *clicolor == "0") return false;
  const bool terminal = stream == Stream::Stdout ? environment.stdout_is_terminal : environment.stderr_is_terminal;
  if (!terminal) return false;
  const std::string* term = get("TERM");
  return (term != nullptr && *term != "dumb") || clicolor != nullptr || get("CI") != nullptr;
}

}  // namespace scrivlet::args

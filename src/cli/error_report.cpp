/*
 * Formats an error and its chain of causes as one report. A single cause is indented four spaces.
 * Two or more causes are numbered from 0, each number right-aligned in five columns and followed
 * by ": ", so the text starts at column 7. The report always ends with a newline.
 */
#include "cli/error_report.hpp"

#include <vector>

namespace scrivlet::cli {

std::string format_error_report(const Error& error) {
  std::string out = "Error: " + error.message();
  std::vector<const Error*> causes;
  for (const Error* c = error.cause(); c != nullptr; c = c->cause()) causes.push_back(c);
  if (!causes.empty()) {
    out += "\n\nCaused by:";
    const bool numbered = causes.size() > 1;
    const std::string indentation(numbered ? 7 : 4, ' ');
    for (std::size_t k = 0; k < causes.size(); ++k) {
      out += '\n';
      if (numbered) {
        const std::string index = std::to_string(k);
        // Indices of five or more digits get no padding.
        out.append(index.size() < 5 ? 5 - index.size() : 0, ' ');
        out += index + ": ";
      } else {
        out += indentation;
      }
      // Each line break inside a message is followed by the indentation, so continuation lines
      // line up under the first line.
      for (const char c : causes[k]->message()) {
        out += c;
        if (c == '\n') out += indentation;
      }
    }
  }
  out += '\n';
  return out;
}

}  // namespace scrivlet::cli

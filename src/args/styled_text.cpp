/*
 * Builds text out of styled runs and turns it into a string, with SGR escapes around each styled
 * run when colour is asked for and as bare text otherwise.
 */
#include "args/styled_text.hpp"

namespace scrivlet::args {

StyledText& StyledText::add(std::string_view text, Style style) {
  // Empty pieces add no run, so they never split two plain runs or leave an escape pair around
  // nothing.
  if (text.empty()) return *this;
  // Plain neighbours merge; styled runs stay apart so each gets its own sequences.
  if (style.is_plain() && !runs_.empty() && runs_.back().style.is_plain()) {
    runs_.back().text += text;
  } else {
    runs_.push_back(Run{style, std::string(text)});
  }
  return *this;
}

StyledText& StyledText::add(const StyledText& other) {
  for (const Run& run : other.runs_) add(run.text, run.style);
  return *this;
}

std::string StyledText::render(bool colour) const {
  std::string out;
  for (const Run& run : runs_) {
    if (!colour || run.style.is_plain()) {
      out += run.text;
      continue;
    }
    if (run.style.bold) out += "\x1b[1m";
    if (run.style.underline) out += "\x1b[4m";
    switch (run.style.colour) {
      case Colour::Red: out += "\x1b[31m"; break;
      case Colour::Green: out += "\x1b[32m"; break;
      case Colour::Yellow: out += "\x1b[33m"; break;
      case Colour::None: break;
    }
    out += run.text;
    // One reset ends every attribute of the run at once, so the next run starts from plain.
    out += "\x1b[0m";
  }
  return out;
}

}  // namespace scrivlet::args

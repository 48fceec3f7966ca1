#include "parser/line_shapes.hpp"

#include "common/utf8.hpp"

namespace scrivlet::parser {
namespace {

using Outcome = ShapeDecision::Outcome;

constexpr ShapeDecision kNoMatch{Outcome::NoMatch, {}};
constexpr ShapeDecision kUndecided{Outcome::Undecided, {}};

unsigned char byte_at(std::string_view line, std::size_t pos) { return static_cast<unsigned char>(line[pos]); }

// Whether the character at pos is white space.
bool white_at(std::string_view line, std::size_t pos) { return is_white_space(decode_utf8(line, pos)); }

// The end of the run of white space from pos.
std::size_t white_run_end(std::string_view line, std::size_t pos) {
  return line.size() - trim_white_start(line.substr(pos)).size();
}

// A character that is not ASCII where a digit could stand: white space ends the match,
// anything else may be a decimal digit.
ShapeDecision not_ascii_at(std::string_view line, std::size_t pos) {
  return white_at(line, pos) ? kNoMatch : kUndecided;
}

std::size_t digit_run_end(std::string_view line, std::size_t pos) {
  while (pos < line.size() && is_ascii_digit(byte_at(line, pos))) ++pos;
  return pos;
}

// "\s+(.+)$" from pos: white space, then the rest of the line as group 2. The rest needs a
// character, so when the white space runs to the end its last character is group 2.
ShapeDecision spaced_rest(std::string_view line, std::size_t pos, std::string_view group1) {
  const std::size_t end = white_run_end(line, pos);
  if (end == pos) return kNoMatch;
  std::size_t rest = end;
  if (end == line.size()) {
    rest = line.size() - 1;
    while ((byte_at(line, rest) & 0xC0) == 0x80) --rest;
    if (rest == pos) return kNoMatch;
  }
  return {Outcome::Match, LineMatch{{line, group1, line.substr(rest)}}};
}

}  // namespace

ShapeDecision decide_heading(std::string_view line) {
  if (line.empty()) return kNoMatch;
  if (!is_ascii_digit(byte_at(line, 0))) return byte_at(line, 0) < 0x80 ? kNoMatch : not_ascii_at(line, 0);
  std::size_t pos = digit_run_end(line, 0);
  // After each run of digits: more digits (not ASCII: undecided), a full stop followed by
  // digits, a final full stop, or the end of the number.
  while (pos < line.size()) {
    const unsigned char c = byte_at(line, pos);
    if (c >= 0x80) {
      if (white_at(line, pos)) break;
      return kUndecided;
    }
    if (c != '.') break;
    const std::size_t next = pos + 1;
    if (next < line.size() && is_ascii_digit(byte_at(line, next))) {
      pos = digit_run_end(line, next);
      continue;
    }
    if (next < line.size() && byte_at(line, next) >= 0x80 && !white_at(line, next)) return kUndecided;
    pos = next;
    break;
  }
  return spaced_rest(line, pos, line.substr(0, pos));
}

ShapeDecision decide_bullet(std::string_view line) {
  const std::size_t dash = white_run_end(line, 0);
  if (dash == line.size() || line[dash] != '-') return kNoMatch;
  return spaced_rest(line, dash + 1, line.substr(0, dash));
}

ShapeDecision decide_ordered_item(std::string_view line) {
  if (line.empty()) return kNoMatch;
  if (!is_ascii_digit(byte_at(line, 0))) return byte_at(line, 0) < 0x80 ? kNoMatch : not_ascii_at(line, 0);
  const std::size_t pos = digit_run_end(line, 0);
  if (pos == line.size()) return kNoMatch;
  if (byte_at(line, pos) >= 0x80) return not_ascii_at(line, pos);
  if (line[pos] != ')') return kNoMatch;
  return spaced_rest(line, pos + 1, line.substr(0, pos));
}

}  // namespace scrivlet::parser

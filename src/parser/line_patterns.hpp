#pragma once
// The six line patterns of the TEXT format, compiled once per parse.

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "common/error.hpp"

namespace scrivlet::parser {

// One match of a line pattern: group 0 is the whole line, groups 1 and 2 the captures
// (empty when the pattern has fewer). Views into the matched line.
struct LineMatch {
  std::array<std::string_view, 3> groups;
  std::string_view group(std::size_t n) const { return groups[n]; }
};

// The pattern shapes decided by hand; every other pattern is left to the library.
enum class LineShape { Other, Heading, Bullet, OrderedItem };

// One compiled, anchored pattern. A shaped pattern decides most lines by hand and asks the
// library only where a non-ASCII character stands where a decimal digit could, since only
// the library knows every Unicode digit; white space is the White_Space set either way.
class LinePattern {
 public:
  static Result<LinePattern> compile(std::string_view source, LineShape shape = LineShape::Other);

  // The match of the whole line, which must be valid UTF-8 without a line feed. Every
  // pattern needs a character, and most lines are told apart by their first byte.
  std::optional<LineMatch> match(std::string_view line) const {
    if (line.empty() || !can_start_[static_cast<unsigned char>(line.front())]) return std::nullopt;
    return match_from_start(line);
  }
  bool matches(std::string_view line) const { return match(line).has_value(); }

 private:
  struct Compiled;
  LinePattern(std::shared_ptr<const Compiled> compiled, LineShape shape);
  std::optional<LineMatch> match_from_start(std::string_view line) const;
  std::optional<LineMatch> match_compiled(std::string_view line) const;

  std::shared_ptr<const Compiled> compiled_;
  LineShape shape_;
  std::array<bool, 256> can_start_{};  // the bytes a matching line can start with
};

struct LinePatterns {
  LinePattern heading;
  LinePattern bullet;
  LinePattern ordered_item;
  LinePattern metadata;
  LinePattern version;
  LinePattern language;

  static Result<LinePatterns> compile();
};

}  // namespace scrivlet::parser

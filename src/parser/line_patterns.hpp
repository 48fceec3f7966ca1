#pragma once
// The six line patterns of the TEXT format, compiled once per parse.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace scrivlet::parser {

// One compiled, anchored pattern. Matching keeps the groups of the last match.
class LinePattern {
 public:
  // first_bytes lists the ASCII bytes a matching line can start with; lead_non_ascii says
  // whether it can start with a non-ASCII character. Lines that cannot match are rejected
  // without running the matcher.
  static Result<LinePattern> compile(std::string_view source, std::string_view first_bytes, bool lead_non_ascii);

  // True when the pattern matches the whole line, which must be valid UTF-8.
  bool matches(std::string_view line) const;

  // Group n of the last successful match (empty when it took no part).
  std::string_view group(int n) const;

 private:
  struct Compiled;
  explicit LinePattern(std::shared_ptr<Compiled> compiled) : compiled_(std::move(compiled)) {}
  std::shared_ptr<Compiled> compiled_;
  std::array<bool, 256> can_start_{};
  mutable std::string_view subject_;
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

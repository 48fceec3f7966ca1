#include "parser/line_patterns.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cassert>
#include <new>
#include <vector>

#include "parser/line_shapes.hpp"

namespace scrivlet::parser {

struct LinePattern::Compiled {
  pcre2_code* code = nullptr;
  ~Compiled() { pcre2_code_free(code); }
};

Result<LinePattern> LinePattern::compile(std::string_view source, LineShape shape) {
  auto compiled = std::make_shared<Compiled>();
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  // Only a line feed ends a line, whatever the library's build default, so "." takes
  // U+0085, U+2028 and U+2029 like any other character.
  pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
  pcre2_set_newline(context, PCRE2_NEWLINE_LF);
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                 PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY, &error_code, &error_offset, context);
  pcre2_compile_context_free(context);
  if (compiled->code == nullptr) {
    PCRE2_UCHAR buffer[256];
    pcre2_get_error_message(error_code, buffer, sizeof buffer);
    return Error(reinterpret_cast<const char*>(buffer));
  }
  // Without JIT the interpreter gives the same matches, only slower.
  pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
  return LinePattern(std::move(compiled), shape);
}

LinePattern::LinePattern(std::shared_ptr<const Compiled> compiled, LineShape shape)
    : compiled_(std::move(compiled)), shape_(shape) {
  // A heading or an ordered item starts with a decimal digit, a bullet with white space or
  // "-"; non-ASCII digits and white space start with a byte of 0x80 or more.
  const auto allow = [&](unsigned char from, unsigned char to) {
    for (unsigned c = from; c <= to; ++c) can_start_[c] = true;
  };
  allow(0x80, 0xFF);
  switch (shape) {
    case LineShape::Heading:
    case LineShape::OrderedItem: allow('0', '9'); break;
    case LineShape::Bullet:
      allow('\t', '\r');
      allow(' ', ' ');
      allow('-', '-');
      break;
    case LineShape::Other: allow(0x00, 0x7F); break;
  }
}

std::optional<LineMatch> LinePattern::match_from_start(std::string_view line) const {
  assert(line.find('\n') == std::string_view::npos);
  ShapeDecision decision{ShapeDecision::Outcome::Undecided, {}};
  switch (shape_) {
    case LineShape::Heading: decision = decide_heading(line); break;
    case LineShape::Bullet: decision = decide_bullet(line); break;
    case LineShape::OrderedItem: decision = decide_ordered_item(line); break;
    case LineShape::Other: break;
  }
  switch (decision.outcome) {
    case ShapeDecision::Outcome::Match: return decision.match;
    case ShapeDecision::Outcome::NoMatch: return std::nullopt;
    case ShapeDecision::Outcome::Undecided: break;
  }
  return match_compiled(line);
}

std::optional<LineMatch> LinePattern::match_compiled(std::string_view line) const {
  // Match data of its own for every call: nothing is shared between matches.
  const std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
      pcre2_match_data_create_from_pattern(compiled_->code, nullptr), pcre2_match_data_free);
  if (data == nullptr) throw std::bad_alloc();
  const int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0,
                             PCRE2_NO_UTF_CHECK, data.get(), nullptr);
  if (rc <= 0) return std::nullopt;
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  LineMatch match;
  for (std::size_t n = 0; n < match.groups.size() && n < static_cast<std::size_t>(rc); ++n) {
    if (ovector[2 * n] != PCRE2_UNSET)
      match.groups[n] = line.substr(ovector[2 * n], ovector[2 * n + 1] - ovector[2 * n]);
  }
  return match;
}

Result<LinePatterns> LinePatterns::compile() {
  // \p{White_Space} is exactly the Unicode White_Space set (PCRE2's \s also takes U+180E).
  // The heading number's quantifiers are possessive so a very long number cannot exhaust
  // the matcher's stack; they match the same texts as plain ones here.
  const struct {
    const char* source;
    LineShape shape;
  } sources[] = {
      {R"(^(\d++(?:\.\d++)*+\.?)\p{White_Space}+(.+)$)", LineShape::Heading},
      {R"(^(\p{White_Space}*)-\p{White_Space}+(.+)$)", LineShape::Bullet},
      {R"(^(\d+)\)\p{White_Space}+(.+)$)", LineShape::OrderedItem},
      {R"(^([A-Za-z][A-Za-z0-9 _-]*):\p{White_Space}*(.*)$)", LineShape::Other},
      {R"(^v\d{4}\.\d{2}\.\d{2}(?:-\d+)?$)", LineShape::Other},
      {R"(^[a-z]{2,8}$)", LineShape::Other},
  };
  std::vector<LinePattern> compiled;
  for (const auto& [source, shape] : sources) {
    auto pattern = LinePattern::compile(source, shape);
    if (!pattern) return pattern.error();
    compiled.push_back(std::move(*pattern));
  }
  return LinePatterns{compiled[0], compiled[1], compiled[2], compiled[3], compiled[4], compiled[5]};
}

}  // namespace scrivlet::parser

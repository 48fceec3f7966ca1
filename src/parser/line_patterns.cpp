#include "parser/line_patterns.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <vector>

namespace scrivlet::parser {

struct LinePattern::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* match_data = nullptr;
  ~Compiled() {
    pcre2_match_data_free(match_data);
    pcre2_code_free(code);
  }
};

Result<LinePattern> LinePattern::compile(std::string_view source, std::string_view first_bytes,
                                         bool lead_non_ascii) {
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
  compiled->match_data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
  LinePattern pattern(std::move(compiled));
  for (const char c : first_bytes) pattern.can_start_[static_cast<unsigned char>(c)] = true;
  for (int b = 0x80; b < 0x100; ++b) pattern.can_start_[b] = lead_non_ascii;
  return pattern;
}

bool LinePattern::matches(std::string_view line) const {
  subject_ = line;
  if (line.empty() || !can_start_[static_cast<unsigned char>(line.front())]) return false;
  const int rc = pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0,
                             PCRE2_NO_UTF_CHECK, compiled_->match_data, nullptr);
  return rc > 0;
}

std::string_view LinePattern::group(int n) const {
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(compiled_->match_data);
  const PCRE2_SIZE start = ovector[2 * n];
  const PCRE2_SIZE end = ovector[2 * n + 1];
  if (start == PCRE2_UNSET) return {};
  return subject_.substr(start, end - start);
}

Result<LinePatterns> LinePatterns::compile() {
  // \p{White_Space} is exactly the Unicode White_Space set (PCRE2's \s also takes U+180E).
  // The heading number's quantifiers are possessive so a very long number cannot exhaust
  // the matcher's stack; they match the same texts as plain ones here.
  constexpr std::string_view digits = "0123456789";
  constexpr std::string_view white = " \t\n\v\f\r";
  constexpr std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
  const std::string letters = std::string(lower) + "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string bullet_start = std::string(white) + "-";
  // Every pattern needs at least one character; non-ASCII digits and white space start
  // with a byte of 0x80 or more.
  const struct {
    const char* source;
    std::string_view first_bytes;
    bool lead_non_ascii;
  } sources[] = {
      {R"(^(\d++(?:\.\d++)*+\.?)\p{White_Space}+(.+)$)", digits, true},
      {R"(^(\p{White_Space}*)-\p{White_Space}+(.+)$)", bullet_start, true},
      {R"(^(\d+)\)\p{White_Space}+(.+)$)", digits, true},
      {R"(^([A-Za-z][A-Za-z0-9 _-]*):\p{White_Space}*(.*)$)", letters, false},
      {R"(^v\d{4}\.\d{2}\.\d{2}(?:-\d+)?$)", "v", false},
      {R"(^[a-z]{2,8}$)", lower, false},
  };
  std::vector<LinePattern> compiled;
  for (const auto& [source, first_bytes, lead_non_ascii] : sources) {
    auto pattern = LinePattern::compile(source, first_bytes, lead_non_ascii);
    if (!pattern) return pattern.error();
    compiled.push_back(std::move(*pattern));
  }
  return LinePatterns{compiled[0], compiled[1], compiled[2], compiled[3], compiled[4], compiled[5]};
}

}  // namespace scrivlet::parser

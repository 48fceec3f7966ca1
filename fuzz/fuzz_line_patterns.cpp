// Any valid UTF-8 line through the hand-decided heading, bullet and ordered-item shapes and
// through the library alone on the same patterns: both must give the same match and groups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/utf8.hpp"
#include "parser/line_patterns.hpp"

namespace {

using scrivlet::parser::LinePattern;
using scrivlet::parser::LinePatterns;

struct Pair {
  LinePattern shaped;
  LinePattern library;
};

const Pair* pairs() {
  static const Pair compiled[] = {
      {LinePatterns::compile()->heading, *LinePattern::compile(R"(^(\d++(?:\.\d++)*+\.?)\p{White_Space}+(.+)$)")},
      {LinePatterns::compile()->bullet, *LinePattern::compile(R"(^(\p{White_Space}*)-\p{White_Space}+(.+)$)")},
      {LinePatterns::compile()->ordered_item, *LinePattern::compile(R"(^(\d+)\)\p{White_Space}+(.+)$)")},
  };
  return compiled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (!scrivlet::is_valid_utf8(line) || line.find('\n') != std::string_view::npos) return -1;
  for (int p = 0; p < 3; ++p) {
    const auto shaped = pairs()[p].shaped.match(line);
    const auto library = pairs()[p].library.match(line);
    if (shaped.has_value() != library.has_value()) std::abort();
    if (!shaped) continue;
    for (std::size_t n = 0; n < 3; ++n) {
      if (shaped->group(n).data() != library->group(n).data() || shaped->group(n).size() != library->group(n).size()) {
        std::abort();
      }
    }
  }
  return 0;
}

// Helpers around the value tree: lookup by key, removal of tags, and the texts that messages
// show (positions, quoted strings, float forms).

#include <unicode/uchar.h>

#include <array>
#include <charconv>
#include <cmath>

#include "common/number_format.hpp"
#include "common/utf8.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml {

std::string Mark::to_string() const {
  return "line " + std::to_string(line + 1) + " column " + std::to_string(column + 1);
}

const Value* index_into(const Value& value, std::string_view key) {
  const Value& map = untag(value);
  if (map.kind() != Value::Kind::Mapping) return nullptr;
  for (const auto& [k, v] : map.as_mapping()) {
    if (k.kind() == Value::Kind::String && k.as_string() == key) return &v;
  }
  return nullptr;
}

namespace {

// Characters shown as \u{...}: controls, format, separators other than the space, surrogates,
// private use, unassigned code points and grapheme extenders (combining marks).
bool needs_unicode_escape(char32_t cp) {
  if (cp == U' ') return false;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR: return true;
    default: return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_GRAPHEME_EXTEND);
  }
}

}  // namespace

std::string quoted_form(std::string_view text) {
  std::string out = "\"";
  const std::string safe = is_valid_utf8(text) ? std::string(text) : to_utf8_lossy(text);
  std::size_t pos = 0;
  while (pos < safe.size()) {
    const std::size_t start = pos;
    const char32_t cp = decode_utf8(safe, pos);
    switch (cp) {
      case U'"': out += "\\\""; continue;
      case U'\\': out += "\\\\"; continue;
      case U'\t': out += "\\t"; continue;
      case U'\r': out += "\\r"; continue;
      case U'\n': out += "\\n"; continue;
      case U'\0': out += "\\0"; continue;
      default: break;
    }
    if (needs_unicode_escape(cp)) {
      std::array<char, 16> buf{};
      const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<std::uint32_t>(cp), 16);
      out += "\\u{";
      out.append(buf.data(), res.ptr);
      out += '}';
    } else {
      out.append(safe, start, pos - start);
    }
  }
  out += '"';
  return out;
}

std::string shortest_float_text(double v) {
  if (std::isnan(v)) return ".nan";
  if (std::isinf(v)) return v > 0 ? ".inf" : "-.inf";
  // The tree's JSON form uses the same digits and thresholds, only with "e+" for positive exponents.
  std::string out;
  append_json_double(out, v);
  if (const auto e = out.find("e+"); e != std::string::npos) out.erase(e + 1, 1);
  return out;
}

std::string plain_float_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  std::string out;
  append_fixed_double(out, v);
  return out;
}

}  // namespace scrivlet::yaml

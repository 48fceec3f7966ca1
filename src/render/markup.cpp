#include "render/markup.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include <array>

#include "common/utf8.hpp"

namespace scrivlet::render {

namespace {

// What each ASCII character becomes in a slug: itself, a letter lowered, a hyphen (white
// space, full stop and hyphen), or nothing (0).
constexpr std::array<char, 128> kSlugChars = [] {
  std::array<char, 128> table{};
  for (char c = 'a'; c <= 'z'; ++c) table[c] = c;
  for (char c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c - 'A' + 'a');
  for (char c = '0'; c <= '9'; ++c) table[c] = c;
  table['_'] = '_';
  for (const char c : std::string_view("-. \t\n\v\f\r")) table[static_cast<unsigned char>(c)] = '-';
  return table;
}();

// The slug of texts given one after the other, written straight into out: no hyphen at the
// start, a run of them as one, none at the end.
class SlugWriter {
 public:
  explicit SlugWriter(std::string& out) : out_(out), start_(out.size()) {}

  void add(std::string_view input) {
    std::string repaired;
    const std::string_view text = as_valid_utf8(input, repaired);
    std::size_t pos = 0;
    while (pos < text.size()) {
      const unsigned char byte = static_cast<unsigned char>(text[pos]);
      char c = 0;
      if (byte < 0x80) {
        c = kSlugChars[byte];
        ++pos;
      } else if (is_white_space(decode_utf8(text, pos))) {
        c = '-';
      }
      if (c == '-') {
        if (out_.size() > start_ && out_.back() != '-') out_ += '-';
      } else if (c != 0) {
        out_ += c;
      }
    }
  }

  void finish() {
    if (out_.size() > start_ && out_.back() == '-') out_.pop_back();
  }

 private:
  std::string& out_;
  std::size_t start_;
};

}  // namespace

std::string slugify(std::string_view text) {
  std::string out;
  SlugWriter slug(out);
  slug.add(text);
  slug.finish();
  return out;
}

void append_section_anchor(std::string& out, std::string_view node_id, std::string_view number,
                           std::string_view title) {
  SlugWriter slug(out);
  if (!node_id.empty()) {
    slug.add(node_id);
  } else {
    slug.add(number);
    slug.add("-");
    slug.add(title);
  }
  slug.finish();
}

std::string section_anchor(const document::SectionNode& section) {
  std::string out;
  append_section_anchor(out, section.node_id, section.number, section.title);
  return out;
}

const std::string* admonition_title_hint(const document::AdmonitionNode& admonition) {
  if (!admonition.render_hints) return nullptr;
  const auto it = admonition.render_hints->find("title");
  if (it == admonition.render_hints->end()) return nullptr;
  return std::get_if<std::string>(&it->second.value);
}

std::string_view admonition_title(const document::AdmonitionNode& admonition) {
  if (const std::string* title = admonition_title_hint(admonition)) {
    const std::string_view trimmed = trim_white(*title);
    if (!trimmed.empty()) return trimmed;
  }
  return admonition.level;
}

std::string unicode_lower(std::string_view text) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: the same mapping whatever the process locale is.
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            status);
  return U_SUCCESS(status) ? out : std::string(text);
}

}  // namespace scrivlet::render
